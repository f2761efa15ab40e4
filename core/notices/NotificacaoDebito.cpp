#include "core/notices/NotificacaoDebito.h"
#include "core/Globals.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Connection.h"
#include "framework/data/Query.h"
#include <algorithm>
#include <unordered_map>

namespace core {

namespace {

// Open (unpaid), overdue at :AGORA and of one of the six years, for the rows of `alias`. The debtor's key alone leads the
// search: an index on the payment date, the year or the due date would otherwise be walked whole for every debtor
// or agreement met (the range's size squared), so those columns are read through expressions.
QString aberto(const QString& alias)
{
    return QStringLiteral("COALESCE(%1.D_PAGAMENTO, NULL) IS NULL AND %1.ANO || '' IN (:ANO1, :ANO2, :ANO3, :ANO4, :ANO5, :ANO6) "
                          "AND %1.D_VENCIMENTO + 0 < CAST(:AGORA AS TIMESTAMP)")
        .arg(alias);
}

QString chaveAcordo(const DividasNotificacao& d)
{
    return d.chaveAcordo.isEmpty() ? d.chave : d.chaveAcordo;
}

}  // namespace

QString ConsultaDividasNotificacao(const DividasNotificacao& d)
{
    return QStringLiteral("SELECT B.%6 AS CHAVE_DEVEDOR, A.PARCELAMENTO, A.PARCELA, A.ANO, A.D_VENCIMENTO, A.N_VALORFINAL, "
                          "0 AS DIRETA FROM %2 A JOIN %3 B ON A.PARCELAMENTO = B.IDREGISTRO "
                          "WHERE B.%6 >= :PONTO1 AND B.%6 <= :PONTO2 AND %4\n"
                          "UNION ALL\n"
                          "SELECT A.%1, '0', %7, A.ANO, A.D_VENCIMENTO, A.N_VALORFINAL, 1 FROM %5 A "
                          "WHERE A.%1 >= :PONTO1 AND A.%1 <= :PONTO2 AND %4")
        .arg(d.chave, d.parcelasAcordo, d.totaisAcordo, aberto(QStringLiteral("A")), d.cobrancas, chaveAcordo(d),
             // a family whose charges have no instalment shows its fixed text instead
             d.parcelaDireta.isEmpty() ? QStringLiteral("A.PARCELA") : QStringLiteral("CAST(NULL AS VARCHAR(3))"));
}

namespace {

// A direct charge's instalment read as a number ("01" is 1); a text that is no number stays as it is.
QString comoNumero(const QString& parcela)
{
    bool ok = false;
    const qlonglong n = parcela.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : parcela;
}

QString textoChave(const QVariant& chave)
{
    return chave.toString().trimmed();
}

// Keys as the database orders them: numbers by value, texts by their characters.
int comparaChaves(const QVariant& a, const QVariant& b)
{
    bool okA = false, okB = false;
    const bool numeros = a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
    const qlonglong na = a.toLongLong(&okA), nb = b.toLongLong(&okB);
    if (numeros && okA && okB) return na < nb ? -1 : (na > nb ? 1 : 0);
    return textoChave(a).compare(textoChave(b));
}

// Instalments by their number, so a charge's "1" and an agreement's "001" come together and "10" after "9".
int comparaParcelas(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const qlonglong na = a.trimmed().toLongLong(&okA), nb = b.trimmed().toLongLong(&okB);
    if (okA && okB) return na < nb ? -1 : (na > nb ? 1 : 0);
    return a.compare(b);
}

}  // namespace

QString ExisteDebitoAberto(const DividasNotificacao& d, const QString& chaveDevedor)
{
    return QStringLiteral("(EXISTS (SELECT 1 FROM %1 X JOIN %2 XX ON X.PARCELAMENTO = XX.IDREGISTRO "
                          "WHERE XX.%8 = %4 AND %5 AND X.N_VALOR > 0) "
                          "OR EXISTS (SELECT 1 FROM %6 Y WHERE Y.%3 = %4 AND %7 AND Y.N_VALOR > 0))")
        .arg(d.parcelasAcordo, d.totaisAcordo, d.chave, chaveDevedor, aberto(QStringLiteral("X")), d.cobrancas,
             aberto(QStringLiteral("Y")), chaveAcordo(d));
}

QDate DataFixaNotificacao()
{
    return QDate(2013, 4, 30);
}

QVariantMap AnosNotificacao()
{
    return {{QStringLiteral("ANO6"), AnoTrabalho}, {QStringLiteral("ANO5"), AnoDivida5}, {QStringLiteral("ANO4"), AnoDivida4},
            {QStringLiteral("ANO3"), AnoDivida3}, {QStringLiteral("ANO2"), AnoDivida2}, {QStringLiteral("ANO1"), AnoDivida1}};
}

Notificacoes PreparaNotificacoes(fw::data::Connection& conexao, const FonteNotificacao& fonte, const QVariantMap& parametros)
{
    fw::data::Transaction leitura(conexao);  // one view of the rows for the whole run
    Notificacoes r;
    r.referencia = fonte.dataReferencia ? *fonte.dataReferencia
                                        : conexao.scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
    const IndicesPreco indices = IndicesPreco::carrega(conexao);
    QVariantMap comMomento = parametros;
    comMomento.insert(QStringLiteral("AGORA"), fonte.momento ? *fonte.momento
                                                             : conexao.scalar(QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE")));

    auto abre = [](fw::data::ClientDataset& cds, fw::data::Query& sql, const QString& texto, const QVariantMap& parametros) {
        sql.setSql(texto);
        cds.fetchParams();
        const QStringList nomes = sql.paramNames();
        for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it)
            if (nomes.contains(it.key().toUpper())) cds.setParam(it.key().toUpper(), it.value());
        cds.open();
    };

    fw::data::Query sqlDevedores(&conexao);
    fw::data::Provider dspDevedores(&sqlDevedores);
    fw::data::ClientDataset cdsDevedores(&dspDevedores);
    abre(cdsDevedores, sqlDevedores, fonte.consultaDevedores, comMomento);
    for (const QString& nome : cdsDevedores.fieldNames()) r.campos << nome.toUpper();
    const int colunaChave = r.indiceCampo(fonte.dividas.chave);
    std::unordered_map<QString, size_t> porChave;
    for (cdsDevedores.first(); !cdsDevedores.eof(); cdsDevedores.next()) {
        Notificacao n;
        n.devedor.reserve(r.campos.size());
        for (int i = 0; i < r.campos.size(); ++i) n.devedor << cdsDevedores.field(r.campos[i]).value();
        if (colunaChave >= 0) porChave.emplace(textoChave(n.devedor[colunaChave]), r.itens.size());
        r.itens.push_back(std::move(n));
    }
    cdsDevedores.close();
    if (r.itens.empty()) return r;

    QVariantMap faixaDividas = comMomento;
    if (fonte.dividasDosDevedores && colunaChave >= 0) {
        QVariant menor = r.itens.front().devedor[colunaChave], maior = menor;
        for (const Notificacao& n : r.itens) {
            const QVariant& chave = n.devedor[colunaChave];
            if (comparaChaves(chave, menor) < 0) menor = chave;
            if (comparaChaves(chave, maior) > 0) maior = chave;
        }
        faixaDividas.insert(QStringLiteral("PONTO1"), menor);
        faixaDividas.insert(QStringLiteral("PONTO2"), maior);
    }
    fw::data::Query sqlDividas(&conexao);
    fw::data::Provider dspDividas(&sqlDividas);
    fw::data::ClientDataset cdsDividas(&dspDividas);
    abre(cdsDividas, sqlDividas, ConsultaDividasNotificacao(fonte.dividas), faixaDividas);
    const ParametrosAtualizacao& regra = fonte.regra;
    auto& chave = cdsDividas["CHAVE_DEVEDOR"];
    auto& parcelamento = cdsDividas["PARCELAMENTO"];
    auto& parcela = cdsDividas["PARCELA"];
    auto& ano = cdsDividas["ANO"];
    auto& vencimento = cdsDividas["D_VENCIMENTO"];
    auto& valorFinal = cdsDividas["N_VALORFINAL"];
    auto& direta = cdsDividas["DIRETA"];
    for (cdsDividas.first(); !cdsDividas.eof(); cdsDividas.next()) {
        const auto devedor = porChave.find(textoChave(chave.value()));
        if (devedor == porChave.end()) continue;  // not a debtor of the notices (activity ended, nothing above zero)
        LinhaNotificacao linha;
        linha.parcelamento = parcelamento.asString().trimmed();
        linha.ano = ano.asString();
        if (direta.asInteger() == 0)
            linha.parcela = parcela.asString();
        else
            linha.parcela = fonte.dividas.parcelaDireta.isEmpty() ? comoNumero(parcela.asString()) : fonte.dividas.parcelaDireta;
        linha.vencimento = vencimento.asDate();
        linha.valores = EmCentavos(AtualizaValorDebito(valorFinal.asDecimal(), linha.vencimento, r.referencia, indices, regra));
        r.itens[devedor->second].linhas.push_back(std::move(linha));
    }

    for (Notificacao& n : r.itens) {
        std::stable_sort(n.linhas.begin(), n.linhas.end(), [](const LinhaNotificacao& a, const LinhaNotificacao& b) {
            if (a.ano != b.ano) return a.ano < b.ano;
            if (const int p = comparaParcelas(a.parcela, b.parcela)) return p < 0;
            if (a.parcelamento != b.parcelamento) return a.parcelamento < b.parcelamento;
            return a.vencimento < b.vencimento;  // ties in a fixed order, so a reprint lists them alike
        });
        DebitoAtualizado soma;
        for (LinhaNotificacao& l : n.linhas) {
            soma.valor += l.valores.valor;
            soma.multa += l.valores.multa;
            soma.juros += l.valores.juros;
            soma.correcao += l.valores.correcao;
            soma.taxa += l.valores.taxa;
            soma.total += l.valores.total;
            l.acumulado = soma;
        }
    }
    return r;
}

}  // namespace core
