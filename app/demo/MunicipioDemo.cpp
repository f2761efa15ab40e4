#include "app/demo/MunicipioDemo.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/CodigosGemeos.h"
#include "core/charges/DescritorTLF.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/runs/BatchRun.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/data/SqlValues.h"
#include "framework/report/Jpeg.h"
#include "iptu/CalculoIPTU.h"
#include "iptu/DocumentoIPTU.h"
#include "iptu/GeracaoIPTU.h"
#include "schema/SchemaBuilder.h"
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>

// The seed travels inside the program as a Qt resource of this static library: registered by hand.
static void registraSemente() { Q_INIT_RESOURCE(demo); }

namespace demo {
namespace {

// The demo is the installation of this client code: its organisation's CNPJ and its bank agreement.
constexpr int kClienteDemo = 10;

// Runs `trabalho` as the window's batch run would, inside the seed's transaction; its failure fails the seed.
void executa(fw::data::Connection& conexao, int passos, const std::function<void(core::BatchRun&)>& trabalho)
{
    core::BatchRun execucao(nullptr, nullptr, conexao);
    if (!execucao.execute(passos, trabalho)) {
        const core::BatchFailure& falha = *execucao.failure();
        throw fw::Error(falha.row.isEmpty() ? falha.reason : falha.row + QStringLiteral(": ") + falha.reason);
    }
}

// Values every property as "Calcular IPTU" does (no discount typed) and generates the working year's single
// payment "00" of each, due at the end of March, as the yearly generation of one instalment does: the property
// list shows its values, and the IPTU form opens on a row.
void avaliaImoveis(fw::data::Connection& conexao, const QString& ano)
{
    executa(conexao, iptu::ImoveisParaCalculo(conexao), [](core::BatchRun& r) { iptu::CalculaIPTU(r, fw::Decimal()); });
    const iptu::PedidoGeracaoIPTU pedido{.parcelas = 1,
                                         .ano = ano,
                                         .primeiroVencimento = QDate(ano.toInt(), 3, 31),
                                         .parcelaUnicaZero = true};
    executa(conexao, iptu::ImoveisParaGeracao(conexao, pedido), [&](core::BatchRun& r) { iptu::GeraParcelasIPTU(r, pedido); });
}

// Gives every seeded row of the descriptor's table that has no bar code the bank document the program builds for
// it, each code checked against the table's open rows as a generation checks them.
void completaDocumentos(fw::data::Connection& conexao, const core::DescritorCobranca& descritor)
{
    const QStringList lidas = descritor.ColunasChave + QStringList{descritor.ColunaVencimento, descritor.ColunaValor};
    fw::data::Cursor q = fw::data::detail::prepare(
        conexao, QStringLiteral("SELECT %1 FROM %2 WHERE BB_CBARRAS IS NULL").arg(lidas.join(QStringLiteral(", ")), descritor.Tabela), {});
    conexao.run(q);
    QList<QVariantMap> linhas;
    while (q.next()) {
        QVariantMap linha;
        for (int i = 0; i < lidas.size(); ++i) linha.insert(lidas[i], q.value(i));
        linha.insert(descritor.ColunaValor, QVariant::fromValue(fw::data::decimalValue(q.value(int(lidas.size()) - 1), 2)));
        linhas << linha;
    }
    core::GuardaCodigosGemeos guarda(conexao, descritor);
    QStringList onde;
    for (const QString& coluna : descritor.ColunasChave) onde << QStringLiteral("%1 = :CHAVE_%1").arg(coluna);
    for (const QVariantMap& linha : linhas) {
        const core::LeColuna le = [&](const QString& coluna) { return linha.value(coluna); };
        QStringList chave, atribuicoes;
        fw::data::Params valores;
        for (const QString& coluna : descritor.ColunasChave) {
            chave << linha.value(coluna).toString();
            valores.insert(QStringLiteral("CHAVE_") + coluna, linha.value(coluna));
        }
        core::DocumentoGerado documento;
        try {
            documento = core::DocumentoDaLinha(descritor, le);
            guarda.confere(chave, documento);
        } catch (const fw::Error& recusa) {
            throw fw::Error(QStringLiteral("%1 %2: %3").arg(descritor.Tabela, core::DescricaoChave(descritor, le), recusa.message()));
        }
        for (const auto& [coluna, texto] : documento.colunas()) {
            atribuicoes << QStringLiteral("%1 = :%1").arg(coluna);
            // A code the bank's builder leaves empty is stored as NULL, as the generations store it.
            valores.insert(coluna, texto.isEmpty() ? QVariant() : QVariant(texto));
        }
        conexao.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(descritor.Tabela, atribuicoes.join(QStringLiteral(", ")), onde.join(QStringLiteral(" AND "))),
                        valores);
    }
}

// Puts `texto` at 1-based `coluna` of a FEBRABAN record.
void poe(QString& registro, int coluna, const QString& texto)
{
    registro.replace(coluna - 1, texto.size(), texto);
}

QString registroFebraban(QChar tipo)
{
    QString registro(150, u' ');
    registro[0] = tipo;
    return registro;
}

// The bar code and final amount of each slip a query finds.
QList<std::pair<QString, fw::Decimal>> boletos(fw::data::Connection& conexao, const QString& sql, const fw::data::Params& params)
{
    fw::data::Cursor q = fw::data::detail::prepare(conexao, sql, params);
    conexao.run(q);
    QList<std::pair<QString, fw::Decimal>> achados;
    while (q.next()) achados.append({q.value(0).toString(), fw::data::decimalValue(q.value(1), 2)});
    return achados;
}

}  // namespace

QString escreveRetornoDemo(fw::data::Connection& conexao, const QString& pasta)
{
    const QString ano = core::AnoExercicio;
    QList<std::pair<QString, fw::Decimal>> pagos = boletos(
        conexao,
        QStringLiteral("SELECT FIRST 2 BB_CBARRAS, N_VALORFINAL FROM IPTU WHERE ANO = :ANO AND PARCELA = '00' "
                       "AND D_PAGAMENTO IS NULL AND BB_CBARRAS IS NOT NULL ORDER BY IDIMOVEL"),
        {{QStringLiteral("ANO"), ano}});
    pagos += boletos(conexao,
                     QStringLiteral("SELECT FIRST 1 BB_CBARRAS, N_VALORFINAL FROM TLF WHERE D_PAGAMENTO IS NULL "
                                    "AND BB_CBARRAS IS NOT NULL ORDER BY ANO DESC, IDINSCRICAO, PARCELA"),
                     {});
    if (pagos.size() != 3) throw fw::Error(QStringLiteral("Os boletos da demonstração que o arquivo de retorno paga não foram achados."));
    // A collection code of no slip of the demo: another agreement's document, its check digit right.
    const QString semDigito = QStringLiteral("8160000001000999000000000000000000000000012");
    pagos.append({semDigito.left(3) + core::CalculaDVModulo10(semDigito) + semDigito.mid(3), fw::Decimal::fromString(QStringLiteral("12.34"))});

    // Paid before the due date, or today on a demo made before it: a payment is never dated after its file.
    const QDate pagamento = std::min(QDate(ano.toInt(), 3, 15), core::Hoje());
    const QString diaPago = pagamento.toString(QStringLiteral("yyyyMMdd"));
    const QString diaCredito = pagamento.addDays(2).toString(QStringLiteral("yyyyMMdd"));
    QStringList registros;
    QString cabecalho = registroFebraban(u'A');
    poe(cabecalho, 2, QStringLiteral("2"));  // a return
    poe(cabecalho, 3, core::ConvenioArrecadacao.left(20));
    poe(cabecalho, 23, QStringLiteral("PREF MUN DEMONSTRAC"));
    poe(cabecalho, 43, QStringLiteral("001"));
    poe(cabecalho, 46, QStringLiteral("BANCO DO BRASIL"));
    poe(cabecalho, 66, diaCredito);
    poe(cabecalho, 74, QStringLiteral("000001"));
    poe(cabecalho, 80, QStringLiteral("05"));
    poe(cabecalho, 82, QStringLiteral("CODIGO DE BARRAS"));
    registros << cabecalho;
    qint64 centavos = 0;
    for (qsizetype i = 0; i < pagos.size(); ++i) {
        const QString valor = pagos[i].second.toString(2).remove(u'.').rightJustified(12, QLatin1Char('0'));
        centavos += valor.toLongLong();
        QString linha = registroFebraban(u'G');
        poe(linha, 22, diaPago);
        poe(linha, 30, diaCredito);
        poe(linha, 38, pagos[i].first);
        poe(linha, 82, valor);
        poe(linha, 106, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
        registros << linha;
    }
    QString trailer = registroFebraban(u'Z');
    poe(trailer, 2, QStringLiteral("%1").arg(registros.size() + 1, 6, 10, QLatin1Char('0')));
    poe(trailer, 8, QStringLiteral("%1").arg(centavos, 17, 10, QLatin1Char('0')));
    registros << trailer;

    const QString caminho = QDir(pasta).filePath(ArquivoRetornoDemo);
    QFile arquivo(caminho);
    const QByteArray texto = (registros.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(texto) != texto.size() || !arquivo.flush())
        throw fw::Error(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, arquivo.errorString()));
    return caminho;
}

QImage logomarcaDemo()
{
    QImage image(289, 301, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A plain shield with the initials: clearly a placeholder, never a real coat of arms.
    QPainterPath escudo;
    escudo.moveTo(40, 30);
    escudo.lineTo(249, 30);
    escudo.lineTo(249, 160);
    escudo.quadTo(249, 250, 144.5, 280);
    escudo.quadTo(40, 250, 40, 160);
    escudo.closeSubpath();
    p.fillPath(escudo, QColor(0x2E, 0x5E, 0x8C));
    p.setPen(QPen(QColor(0xC8, 0xA4, 0x3C), 8));
    p.drawPath(escudo);
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPixelSize(64);
    fonte.setBold(true);
    p.setFont(fonte);
    p.setPen(Qt::white);
    p.drawText(QRect(40, 70, 209, 120), Qt::AlignCenter, QStringLiteral("PMD"));
    return image;
}

void semeiaMunicipioDemo(fw::data::Connection& conexao)
{
    registraSemente();
    if (core::CodigoCliente != kClienteDemo)
        throw fw::Error(QStringLiteral("A demonstração é a instalação do cliente %1; o clientes.ini lido dá o código %2.")
                            .arg(kClienteDemo)
                            .arg(core::CodigoCliente));
    QFile arquivo(QStringLiteral(":/demo/MunicipioDemo.sql"));
    if (!arquivo.open(QIODevice::ReadOnly)) throw fw::Error(QStringLiteral("Semente da demonstração ausente."));
    const QString script = QString::fromUtf8(arquivo.readAll());
    fw::data::Transaction transacao(conexao);
    if (conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM ORGAO")).toInt() > 0)
        throw fw::Error(QStringLiteral("Este banco já tem um órgão cadastrado; a demonstração vai somente para um banco novo."));
    for (const QString& comando : schema::splitStatements(script)) {
        try {
            conexao.execute(comando);
        } catch (const fw::Error& erro) {
            throw fw::Error(erro.message() + QStringLiteral("\n") + comando.left(200));
        }
    }
    completaDocumentos(conexao, iptu::DescritorIPTU());
    completaDocumentos(conexao, core::DescritorTLF());
    // The seed's years are client 10's: its working year is the last its settings carry.
    avaliaImoveis(conexao, core::AnoExercicio);
    conexao.execute(QStringLiteral("UPDATE ORGAO SET B_LOGOMARCA = :LOGO"),
                    {{QStringLiteral("LOGO"), fw::jpeg::encode(logomarcaDemo(), 90)}});
    transacao.commit();
}

}  // namespace demo
