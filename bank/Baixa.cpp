#include "bank/Baixa.h"
#include "core/runs/BatchRun.h"
#include "framework/data/Connection.h"
#include "framework/data/SqlValues.h"
#include "framework/Error.h"
#include "framework/text/PtBr.h"
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <functional>
#include <numeric>

namespace bank {

namespace {

const int kValor = 15;  // amount in a packed line, right-aligned
const int kData = 10;   // yyyy-mm-dd

const int kResultado = 17;  // per line: "NN" rows settled, "PP" all paid, "VD" amount differs; then an amount

const int kTributo = 2;

int tamanhoEmpacotado(LayoutRetorno layout)
{
    return tamanhoChave(layout) + kValor + 2 * kData + kTributo;
}

QString empacota(const LinhaPagamento& linha, LayoutRetorno layout)
{
    return linha.chave + linha.valor.toString(2).rightJustified(kValor) + linha.pagamento.toString(Qt::ISODate)
           + linha.liberacao.toString(Qt::ISODate) + codigoTributoDaChave(layout, linha.chave).leftJustified(kTributo);
}

// The document key inside a bar code (positions 20-44: the collection key, or a slip's free field); the whole
// nosso número under CNAB 400.
QStringView chaveDeOrdem(const LinhaPagamento& linha, LayoutRetorno layout)
{
    return layout == LayoutRetorno::RetornoBradescoCnab400 ? QStringView(linha.chave) : QStringView(linha.chave).mid(19);
}

bool fatal(const fw::data::DatabaseError& erro, const fw::data::Connection& conexao)
{
    return erro.isConnectionLost() || !conexao.isOpen();
}

}  // namespace

const std::vector<TabelaBaixa>& TabelasBaixa()
{
    const QStringList alvara{QStringLiteral("IDALVARA"), QStringLiteral("ANO")};
    const QStringList parcela{QStringLiteral("IDINSCRICAO"), QStringLiteral("PARCELA"), QStringLiteral("ANO")};
    const QStringList lote{QStringLiteral("IDLOTE"), QStringLiteral("DOCUMENTO"), QStringLiteral("ANO")};
    const QStringList acordo{QStringLiteral("PARCELAMENTO"), QStringLiteral("ANO"), QStringLiteral("PARCELA")};
    const auto chave = [](const char* id) { return QStringList{QString::fromLatin1(id), QStringLiteral("ANO")}; };
    static const std::vector<TabelaBaixa> tabelas{
        {QStringLiteral("NOTAAVULSA"), chave("IDNOTA"), 1, 5, QStringLiteral("03")},
        {QStringLiteral("IPTU"), {QStringLiteral("IDIMOVEL"), QStringLiteral("PARCELA"), QStringLiteral("ANO")}, 2, 1, QStringLiteral("01")},
        {QStringLiteral("CERTIDAO"), chave("IDCERTIDAO"), 3, 2, QStringLiteral("10")},
        {QStringLiteral("HABITESE"), chave("IDHABITESE"), 4, 3, QStringLiteral("09")},
        {QStringLiteral("ITBI"), chave("IDITBI"), 5, 4, QStringLiteral("07")},
        {QStringLiteral("ALVARACONSTRUCAO"), alvara, 6, 6, QStringLiteral("08")},
        {QStringLiteral("ALVARAREFORMA"), alvara, 7, 7, QStringLiteral("26")},
        {QStringLiteral("ALVARADESMEMBRAMENTO"), alvara, 8, 8, QStringLiteral("23")},
        {QStringLiteral("ALVARADEMOLICAO"), alvara, 9, 9, QStringLiteral("22")},
        {QStringLiteral("ALVARALOTEAMENTO"), alvara, 10, 10, QStringLiteral("24")},
        {QStringLiteral("ALVARAOUTROS"), alvara, 11, 11, QStringLiteral("25")},
        {QStringLiteral("OUTRASTAXAS"), chave("IDTAXA"), 12, 12, QStringLiteral("11")},
        {QStringLiteral("ISSQN"), chave("IDISSQN"), 13, 13, QStringLiteral("04")},
        {QStringLiteral("IR"), chave("IDIR"), 14, 14, QStringLiteral("27")},
        {QStringLiteral("TLF"), {QStringLiteral("IDINSCRICAO"), QStringLiteral("PARCELA"), QStringLiteral("ANO")}, 15, 15, QStringLiteral("05")},
        {QStringLiteral("TAXI"), {QStringLiteral("IDPONTO"), QStringLiteral("PARCELA"), QStringLiteral("ANO")}, 16, 16, QStringLiteral("06")},
        {QStringLiteral("FEIRA"), chave("IDFEIRA"), 17, 17, QStringLiteral("13")},
        {QStringLiteral("LOTESVENDAS"), lote, 18, 18, QStringLiteral("19")},
        {QStringLiteral("LOTESTAXAS"), lote, 19, 19, QStringLiteral("21")},
        {QStringLiteral("LOTESGUIAS"), lote, 20, 20, QStringLiteral("20")},
        {QStringLiteral("FEIRA_ABATE"), parcela, 21, 21, QStringLiteral("28")},
        {QStringLiteral("FEIRA_METROS"), parcela, 22, 22, QStringLiteral("29")},
        {QStringLiteral("FEIRA_TARIMBA"), parcela, 23, 23, QStringLiteral("30")},
        {QStringLiteral("IPTU_PARCELAS"), acordo, 24, 24, QStringLiteral("18")},
        {QStringLiteral("ISSQN_PARCELAS"), acordo, 25, 25, QStringLiteral("16")},
        {QStringLiteral("OUTRASTAXAS_PARCELAS"), acordo, 26, 26, QStringLiteral("15")},
        {QStringLiteral("TAXI_PARCELAS"), acordo, 27, 27, QStringLiteral("17")},
        {QStringLiteral("TLF_PARCELAS"), acordo, 28, 28, QStringLiteral("14")},
    };
    return tabelas;
}

std::vector<TabelaBaixa> tabelasNaOrdem(LayoutRetorno layout)
{
    std::vector<TabelaBaixa> tabelas = TabelasBaixa();
    const bool cnab = layout == LayoutRetorno::RetornoBradescoCnab400;
    std::sort(tabelas.begin(), tabelas.end(), [cnab](const TabelaBaixa& a, const TabelaBaixa& b) {
        return cnab ? a.passoCnab400 < b.passoCnab400 : a.passoFebraban < b.passoFebraban;
    });
    return tabelas;
}

QString codigoTributoDaChave(LayoutRetorno layout, const QString& chave)
{
    const auto digitos = [&chave](int inicio) {
        const QString codigo = chave.mid(inicio, 2);
        return codigo.size() == 2 && codigo[0].isDigit() && codigo[1].isDigit() ? codigo : QString();
    };
    if (layout == LayoutRetorno::RetornoBradescoCnab400) return digitos(0);
    if (chave.size() != 44) return {};
    // The free field begins at position 20: the document key (date, then the code), or a slip's free field.
    if (chave.startsWith(u'8')) return digitos(19 + 8);
    if (chave.startsWith(QLatin1String("237"))) return digitos(19 + 6);  // agency and wallet, then the nosso número
    if (chave.startsWith(QLatin1String("104"))) return digitos(19 + 7);  // beneficiary and its digit, then the code
    return {};
}

QString colunaChave(LayoutRetorno layout)
{
    return layout == LayoutRetorno::RetornoBradescoCnab400 ? QStringLiteral("BRADESCO_11") : QStringLiteral("BB_CBARRAS");
}

bool comparaValor(LayoutRetorno layout, const QString& tabela)
{
    return layout == LayoutRetorno::RetornoArrecadacaoFebraban && tabela == QLatin1String("IPTU");
}

const QStringList& ColunasBaixa()
{
    static const QStringList colunas{QStringLiteral("D_PAGAMENTO"), QStringLiteral("D_LIBERACAO"),
                                     QStringLiteral("N_PAGAMENTO"), QStringLiteral("BB_BANCOBAIXA")};
    return colunas;
}

QString bancoBaixaMascarado(int bancoBaixa)
{
    return QString::number(bancoBaixa).rightJustified(5, u'0');
}

QString motivoNaoEncontrado()
{
    return QStringLiteral("não encontrado");
}

QString motivoJaBaixado()
{
    return QStringLiteral("já baixado");
}

QString motivoValorDifere(const fw::Money& pago, const fw::Money& parcela)
{
    return QStringLiteral("valor pago %1 difere do valor da parcela %2")
        .arg(fw::ptbr::formatMoney(pago), fw::ptbr::formatMoney(parcela));
}

QString nomeDaLinha(const LinhaPagamento& linha)
{
    return QStringLiteral("Linha %1 (%2)").arg(linha.linha).arg(linha.chave.trimmed());
}

Baixa::Baixa(fw::data::Connection& conexao, LayoutRetorno layout, int bancoBaixa, int esperaSegundos)
    : conexao_(conexao), layout_(layout), banco_(bancoBaixaMascarado(bancoBaixa)), esperaSegundos_(esperaSegundos)
{
}

QString Baixa::textoDoBloco() const
{
    // Table and column names are the program's own; every value arrives in the three parameters. The packed lines
    // travel without a character set, as bytes: in the connection's UTF-8 each SUBSTRING would walk the text from
    // its start. Every packed character is ASCII (digits, blanks, dates), so a byte is a character and K, V, DP, DL
    // and T read the same.
    // "D_PAGAMENTO + 0" keeps the payment-date index out of the look-up: nearly every row is open, and joined with
    // the key's index it would make each probe read the whole open part of the table.
    const int chave = tamanhoChave(layout_);
    const QString coluna = colunaChave(layout_);
    QString nomeada, atualiza, pagos, difere;
    for (const TabelaBaixa& t : tabelasNaOrdem(layout_)) {
        const bool valor = comparaValor(layout_, t.tabela);
        const QString condicao = coluna + QStringLiteral(" = :K") + (valor ? QStringLiteral(" AND N_VALORFINAL = :V") : QString());
        const QString baixa = QStringLiteral("UPDATE %1 SET D_PAGAMENTO = :DP, D_LIBERACAO = :DL, N_PAGAMENTO = :V, "
                                             "BB_BANCOBAIXA = :BANCO\n      WHERE %2 AND D_PAGAMENTO + 0 IS NULL ROWS 1;\n")
                                  .arg(t.tabela, condicao);
        const QString existe = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(t.tabela, condicao);
        nomeada += QStringLiteral("    IF (T = '%1') THEN\n    BEGIN\n      %2      C = ROW_COUNT;\n"
                                  "      IF (C = 0) THEN\n        IF (%3) THEN C = -1;\n    END\n")
                       .arg(t.codigoTributo, baixa, existe);
        atualiza += QStringLiteral("      ") + baixa + QStringLiteral("      C = C + ROW_COUNT;\n");
        pagos += (pagos.isEmpty() ? QStringLiteral("        ") : QStringLiteral("\n        OR ")) + existe;
        // The row whose key matches but whose amount does not: the line says which amount it holds.
        if (valor)
            difere += QStringLiteral("      IF (C = 0) THEN\n        SELECT FIRST 1 N_VALORFINAL FROM %1 WHERE %2 = :K "
                                     "ORDER BY D_PAGAMENTO NULLS FIRST INTO :VP;\n"
                                     "      IF (C = 0 AND VP IS NOT NULL) THEN C = -2;\n")
                          .arg(t.tabela, coluna);
    }
    return QStringLiteral(
               "EXECUTE BLOCK (LINHAS VARCHAR(%1) CHARACTER SET NONE = ?, QUANTAS INTEGER = ?, BANCO VARCHAR(5) = ?)\n"
               "RETURNS (RESULTADO VARCHAR(%2))\nAS\n"
               "  DECLARE I INTEGER = 0;\n  DECLARE P INTEGER;\n  DECLARE K VARCHAR(%3);\n"
               "  DECLARE V NUMERIC(15,2);\n  DECLARE VP NUMERIC(15,2);\n  DECLARE DP DATE;\n  DECLARE DL DATE;\n"
               "  DECLARE T CHAR(2);\n  DECLARE C INTEGER;\n"
               "BEGIN\n  RESULTADO = '';\n  WHILE (I < QUANTAS) DO\n  BEGIN\n"
               "    P = I * %4 + 1;\n"
               "    K = SUBSTRING(LINHAS FROM P FOR %3);\n"
               "    V = CAST(TRIM(SUBSTRING(LINHAS FROM P + %3 FOR %5)) AS NUMERIC(15,2));\n"
               "    DP = CAST(SUBSTRING(LINHAS FROM P + %6 FOR %7) AS DATE);\n"
               "    DL = CAST(SUBSTRING(LINHAS FROM P + %8 FOR %7) AS DATE);\n"
               "    T = SUBSTRING(LINHAS FROM P + %9 FOR 2);\n"
               "    C = 0;\n    VP = NULL;\n"
               "    -- First the table the key's tribute code names: settled there, or all its rows paid.\n")
               .arg(kLinhasPorBloco * tamanhoEmpacotado(layout_))
               .arg(kResultado * kLinhasPorBloco)
               .arg(chave)
               .arg(tamanhoEmpacotado(layout_))
               .arg(kValor)
               .arg(chave + kValor)
               .arg(kData)
               .arg(chave + kValor + kData)
               .arg(chave + kValor + 2 * kData)
           + nomeada
           + QStringLiteral("    -- Found in none of them: every table.\n    IF (C = 0) THEN\n    BEGIN\n") + atualiza
           + QStringLiteral("      IF (C = 0) THEN\n        IF (\n") + pagos + QStringLiteral(") THEN C = -1;\n") + difere
           + QStringLiteral("    END\n"
                            "    RESULTADO = RESULTADO || CASE WHEN C = -1 THEN 'PP' WHEN C = -2 THEN 'VD' "
                            "ELSE LPAD(C, 2, '0') END || LPAD(COALESCE(CAST(VP AS VARCHAR(%1)), ''), %1);\n"
                            "    I = I + 1;\n  END\n  SUSPEND;\nEND")
                 .arg(kResultado - 2);
}

std::vector<Baixa::Retorno> Baixa::envia(const std::vector<const LinhaPagamento*>& bloco)
{
    // The connection closed under the run (its transaction went with it): that ends the run.
    if (!conexao_.isOpen() || !transacao_->active())
        throw fw::data::DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada; nada foi gravado."));
    if (!bloco_) bloco_ = &transacao_->prepare(textoDoBloco());
    QString linhas;
    for (const LinhaPagamento* linha : bloco) linhas += empacota(*linha, layout_);
    ++comandos_;
    const QStringList linha = transacao_->run(*bloco_, {linhas, int(bloco.size()), banco_});
    const QString resultado = linha.value(0);
    if (resultado.size() != kResultado * qsizetype(bloco.size()))
        throw fw::Error(QStringLiteral("Resposta inesperada do banco de dados ao baixar %1 linha(s).").arg(bloco.size()));
    std::vector<Retorno> retornos;
    for (qsizetype i = 0; i < resultado.size(); i += kResultado) {
        const QStringView codigo = QStringView(resultado).mid(i, 2);
        Retorno r;
        if (codigo == u"PP") r.registros = -1;
        else if (codigo == u"VD") r.valorDaParcela = fw::Money::fromString(resultado.mid(i + 2, kResultado - 2).trimmed());
        else r.registros = codigo.toInt();
        retornos.push_back(r);
    }
    return retornos;
}

std::vector<Baixa::Retorno> Baixa::enviaEsperando(const std::vector<const LinhaPagamento*>& bloco)
{
    // A conflict means the engine's wait for the other workstation's row ended: either the other one committed
    // it (reading the block again sees its payment) or it still held it when the wait ran out (the engine
    // reports both alike). The engine counts its wait in whole seconds of its clock, so it may give up to a
    // second early: a conflict from then on is the wait running out. However many times the block is read again,
    // the transaction cancels it once esperaSegundos have passed since the block was first sent, so the wait
    // ends when its message says.
    const int kReleituras = 5;
    const qint64 esgotada = 1000LL * (esperaSegundos_ - 1);
    QElapsedTimer relogio;
    relogio.start();
    transacao_->setDeadline(std::chrono::steady_clock::now() + std::chrono::seconds(esperaSegundos_));
    const std::unique_ptr<void, std::function<void(void*)>> semPrazo(this, [this](void*) {
        if (transacao_) transacao_->setDeadline(std::nullopt);
    });
    // The station that holds the rows, as the server names it while it holds them (a cancelled wait names none: the
    // last conflict's does).
    QString detentor;
    const auto esgotou = [&] {
        const QString estacao = detentor.isEmpty() ? QStringLiteral("Outra estação") : QStringLiteral("Outra estação (%1)").arg(detentor);
        return fw::Error(QStringLiteral("%1 está baixando estes registros; a espera passou de "
                                        "%2 segundo(s). Processe o arquivo de novo quando ela terminar.")
                             .arg(estacao, QString::number(esperaSegundos_)));
    };
    for (int tentativa = 1;; ++tentativa) {
        try {
            return envia(bloco);
        } catch (const fw::data::DatabaseError& erro) {
            if (erro.isCancelled()) throw esgotou();
            if (!erro.isLockConflict() && !erro.isLockTimeout()) throw;
            if (transacao_) {
                if (const QString nomeado = transacao_->holderOf(erro); !nomeado.isEmpty()) detentor = nomeado;
            }
            if (erro.isLockTimeout() || relogio.elapsed() >= esgotada || tentativa == kReleituras) throw esgotou();
            QThread::msleep(20 * tentativa);
        }
    }
}

std::vector<ResultadoLinha> Baixa::aplica(const std::vector<LinhaPagamento>& linhas, core::BatchRun& execucao)
{
    std::vector<ResultadoLinha> resultados(linhas.size());
    const auto conclui = [&](size_t i, const Retorno& retorno) {
        ResultadoLinha& r = resultados[i];
        r.registros = qMax(0, retorno.registros);
        if (retorno.registros > 0) r = {Desfecho::Baixada, retorno.registros, {}};
        else if (retorno.registros < 0) r = {Desfecho::JaPaga, 0, motivoJaBaixado()};
        else if (retorno.valorDaParcela) r = {Desfecho::NaoEncontrada, 0, motivoValorDifere(linhas[i].valor, *retorno.valorDaParcela)};
        else r = {Desfecho::NaoEncontrada, 0, motivoNaoEncontrado()};
        execucao.row(nomeDaLinha(linhas[i]));
        if (r.desfecho == Desfecho::Baixada) execucao.done();
        if (r.desfecho == Desfecho::JaPaga) execucao.alreadyThere();
        execucao.advance();
    };
    const auto recusa = [&](size_t i, const QString& motivo) {
        resultados[i] = {Desfecho::Recusada, 0, motivo};
        execucao.row(nomeDaLinha(linhas[i]));
        execucao.refuse(motivo);
        execucao.advance();
    };

    std::vector<size_t> ordem;
    for (size_t i = 0; i < linhas.size(); ++i) {
        if (linhas[i].recusada()) recusa(i, linhas[i].recusa);
        else ordem.push_back(i);
    }
    std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) {
        return chaveDeOrdem(linhas[a], layout_) < chaveDeOrdem(linhas[b], layout_);
    });

    transacao_ = std::make_unique<fw::data::WaitingTransaction>(conexao_, esperaSegundos_);
    bloco_ = nullptr;
    // However the run ends, its transaction ends with it (rolled back unless committed below).
    const std::unique_ptr<void, std::function<void(void*)>> encerra(this, [this](void*) {
        bloco_ = nullptr;
        transacao_.reset();
    });
    for (size_t inicio = 0; inicio < ordem.size(); inicio += kLinhasPorBloco) {
        const size_t fim = qMin(ordem.size(), inicio + kLinhasPorBloco);
        std::vector<const LinhaPagamento*> bloco;
        for (size_t k = inicio; k < fim; ++k) bloco.push_back(&linhas[ordem[k]]);
        execucao.row(nomeDaLinha(*bloco.front()));
        try {
            const std::vector<Retorno> retornos = enviaEsperando(bloco);
            for (size_t k = inicio; k < fim; ++k) conclui(ordem[k], retornos[k - inicio]);
            continue;
        } catch (const fw::data::DatabaseError& erro) {
            if (fatal(erro, conexao_) || erro.isLockConflict()) throw;
        }
        // The block was undone as a whole: its lines go one by one, so only the refused one stays unsettled.
        for (size_t k = inicio; k < fim; ++k) {
            execucao.row(nomeDaLinha(linhas[ordem[k]]));
            try {
                conclui(ordem[k], enviaEsperando({&linhas[ordem[k]]}).front());
            } catch (const fw::data::DatabaseError& erro) {
                if (fatal(erro, conexao_) || erro.isLockConflict()) throw;
                recusa(ordem[k], erro.message());
            }
        }
    }
    transacao_->commit();
    return resultados;
}

}  // namespace bank
