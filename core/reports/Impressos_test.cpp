// Every printout of the system, from its seed: no layout fault on any page, and the rendered text equal to its
// reference `testdata/<class name>.txt` beside the printout's source. FISCORA_WRITE_REFERENCES=1 writes the
// references instead (review them in the diff).
#include "core/menu/MenuCommands.h"
#include "core/menu/MenuTable.h"
#include "core/reports/EscolhaRelatorio.h"
#include "core/testing/SementeImpressos.h"
#include "framework/report/BarCode.h"
#include "framework/report/LayoutCheck.h"
#include "framework/report/Render.h"
#include "framework/testing/BarCodeReader.h"
#include "framework/testing/MessageRecorder.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <map>
#include <set>

using namespace core;
using namespace core::testing;

namespace {

// A printout's name as a test's parameter, printed as it reads in listings and failures (gtest prints a bare QString
// as its 2-byte characters).
struct Nome {
    QString texto;
    friend void PrintTo(const Nome& nome, std::ostream* os) { *os << nome.texto.toStdString(); }
};

std::vector<Nome> comoParametros(const QStringList& nomes)
{
    std::vector<Nome> parametros;
    for (const QString& nome : nomes) parametros.push_back({nome});
    return parametros;
}

std::string nomeDoTeste(const ::testing::TestParamInfo<Nome>& info) { return info.param.texto.toStdString(); }

struct Semente {
    QVariantMap parametros;  // added to the usual ones (UM, DOIS, TRES, ANO, AANO, TTRIBUTO); a SELECT reads the value
    QStringList sql;         // run after the seed, before the printout opens
    QString titulo;          // TituloRelatorio; by default the caption of the first menu item that leads to it
    // Boxes whose layout faults are known and not mended yet (the element names): their faults are left out, and a
    // box listed here that no longer has one fails, so the list only shrinks.
    QStringList pendentes = {};
    bool pagas = false;  // every charge row paid in the period (receipts), else every one open
};

QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    QVariantMap mapa;
    for (const auto& [chave, valor] : valores) mapa.insert(QLatin1String(chave), valor);
    return mapa;
}

// The period and choices of the receipts, debtors and IPTU period reports: the year of the seed.
QVariantMap periodo(QVariantMap mais = {})
{
    mais.insert(p({{"DTI", QDate(2024, 1, 1)}, {"DTF", QDate(2024, 12, 31)}, {"BBANCO", "00001"},
                   {"IDRECEITA", "SELECT FIRST 1 IDRECEITA FROM RECEITAS ORDER BY IDRECEITA"},
                   {"Periodo", "01/01/2024 a 31/12/2024"}}));
    return mais;
}

// The seed's first or second property, by its code and by the parts of its inscription. The second is of the
// taxpayer and street 2, and its IPTU row is of the year before, so a payment in the seed's year is dívida ativa.
QString doImovel(const char* coluna, int imovel)
{
    return QStringLiteral("SELECT FIRST 1 SKIP %1 %2 FROM IMOVEIS ORDER BY IDIMOVEL").arg(imovel - 1).arg(QLatin1String(coluna));
}
QVariantMap imovel(int n) { return p({{"UM", doImovel("IDIMOVEL", n)}}); }
QVariantMap partesDoImovel(int n)
{
    return p({{"UM", doImovel("DISTRITO", n)}, {"DOIS", doImovel("SETOR", n)}, {"TRES", doImovel("QUADRA", n)},
              {"QUATRO", doImovel("LOTE", n)}, {"CINCO", doImovel("UNIDADE", n)}});
}

// The slips of the seed's first agreement of a family, of the seed's year; its first instalment row is given the
// agreement's number, so the slip reaches the agreement's totals and its debtor.
Semente parcelamento(const char* familia)
{
    return {.parametros = p({{"DOIS", "2024"}, {"TRES", "001"}}),
            .sql = {QStringLiteral("UPDATE %1_PARCELAS SET PARCELAMENTO = '000001' WHERE PARCELA = '001'").arg(QLatin1String(familia))}};
}

// The seed's flags of two characters read 'SS': its properties would all be exempt and void.
const QString kImoveisTributados = QStringLiteral("UPDATE IMOVEIS SET ISENTOIMUNE = 'N', NULO = 'N'");

// One entry per printout. The seed's row 1 of every table has the key 1 ("000001" in a text key of six).
const std::map<QString, Semente>& sementes()
{
    static const std::map<QString, Semente> tabela = {
        {QStringLiteral("CertidaoContribuinte"), {p({{"CONTRIB", 1}, {"DOIS", "2024"}})}},
        {QStringLiteral("CertidaoImovelIPTU"), {p({{"IDIMOVEL", doImovel("IDIMOVEL", 1)}})}},
        {QStringLiteral("TFrm_Boleto1"), {}},
        {QStringLiteral("TFrm_Boleto10"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto11"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto12"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto13"), {p({{"UM", "00000000001"}, {"DOIS", "000001"}})}},
        {QStringLiteral("TFrm_Boleto14"), {p({{"UM", "00000000001"}, {"DOIS", "000001"}})}},
        {QStringLiteral("TFrm_Boleto15"), {p({{"UM", "00000000001"}, {"DOIS", "000001"}})}},
        {QStringLiteral("TFrm_Boleto16"), {}},
        {QStringLiteral("TFrm_Boleto17"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto18"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto19"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto2"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto20"), parcelamento("IPTU")},
        {QStringLiteral("TFrm_Boleto21"), parcelamento("IPTU")},
        {QStringLiteral("TFrm_Boleto22"), parcelamento("ISSQN")},
        {QStringLiteral("TFrm_Boleto23"), parcelamento("ISSQN")},
        {QStringLiteral("TFrm_Boleto24"), parcelamento("OUTRASTAXAS")},
        {QStringLiteral("TFrm_Boleto25"), parcelamento("OUTRASTAXAS")},
        {QStringLiteral("TFrm_Boleto26"), parcelamento("TAXI")},
        {QStringLiteral("TFrm_Boleto27"), parcelamento("TAXI")},
        {QStringLiteral("TFrm_Boleto28"), parcelamento("TLF")},
        {QStringLiteral("TFrm_Boleto29"), parcelamento("TLF")},
        {QStringLiteral("TFrm_Boleto3"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto30"), {p({{"DOIS", "001"}})}},
        {QStringLiteral("TFrm_Boleto31"), {p({{"DOIS", "001"}})}},
        {QStringLiteral("TFrm_Boleto32"), {p({{"DOIS", "001"}})}},
        {QStringLiteral("TFrm_Boleto4"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto5"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto6"), {}},
        {QStringLiteral("TFrm_Boleto7"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto8"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto9"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Boleto_SICAP"), {p({{"CODCONTRIBUINTE", 1}, {"N_VALOR", "9999999.99"}, {"N_TEXPEDIENTE", "9999999.99"}, {"N_MULTA", "9999999.99"},
                                              {"N_JUROS", "9999999.99"}, {"N_DESCONTO", "9999999.99"}, {"N_VALORFINAL", "9999999.99"},
                                              {"D_VENCIMENTO", QDate(2024, 12, 31)}, {"DOCUMENTO", "2024.000001.01"},
                                              {"BB_CBARRAS", "SELECT BB_CBARRAS FROM ISSQN WHERE IDISSQN = '000001'"},
                                              {"BB_CBARRASN", "SELECT BB_CBARRASN FROM ISSQN WHERE IDISSQN = '000001'"},
                                              {"BB_ASC", "SELECT BB_ASC FROM ISSQN WHERE IDISSQN = '000001'"},
                                              {"TITULO", "DAM ISSQN - Imposto Sobre Serviços de Qualquer Natureza"}})}},
        {QStringLiteral("TFrm_CarneCompletoNovo"), {.parametros = p({{"ID", "0000000000000000001"}, {"PARC", "01"}, {"INICIO", "0000000000000000001"}, {"FIM", "0000000000000000002"}, {"TEXTO1", "PAGÁVEL EM QUALQUER AGÊNCIA BANCÁRIA ATÉ O VENCIMENTO"}})}},
        {QStringLiteral("TFrm_CarneCompletoNovo20"), {.parametros = p({{"ID", "0000000000000000001"}, {"PARC", "01"}, {"INICIO", "0000000000000000001"}, {"FIM", "0000000000000000002"}, {"TEXTO1", "PAGÁVEL EM QUALQUER AGÊNCIA BANCÁRIA ATÉ O VENCIMENTO"}})}},
        {QStringLiteral("TFrm_CarneCompletoNovoPeq"), {.parametros = p({{"ID", "0000000000000000001"}, {"PARC", "01"}, {"INICIO", "0000000000000000001"}, {"FIM", "0000000000000000002"}, {"TEXTO1", "PAGÁVEL EM QUALQUER AGÊNCIA BANCÁRIA ATÉ O VENCIMENTO"}})}},
        {QStringLiteral("TFrm_CarneCompletoNovoUnid"), {.parametros = p({{"ID", "0000000000000000001"}, {"PARC", "01"}, {"INICIO", "0000000000000000001"}, {"FIM", "0000000000000000002"}, {"TEXTO1", "PAGÁVEL EM QUALQUER AGÊNCIA BANCÁRIA ATÉ O VENCIMENTO"}})}},
        {QStringLiteral("TFrm_CarneIPTUTOPADO"), {p({{"ID", "0000000000000000001"}, {"PARC", "01"}, {"INICIO", "0000000000000000001"}, {"FIM", "0000000000000000002"}, {"TEXTO1", "PAGÁVEL EM QUALQUER AGÊNCIA BANCÁRIA ATÉ O VENCIMENTO"}})}},
        {QStringLiteral("TFrm_CarneIPTUTOPADO_Verso"), {.parametros = p({{"ID", "0000000000000000001"}, {"PARC", "01"}, {"INICIO", "0000000000000000001"}, {"FIM", "0000000000000000002"}, {"TEXTO1", "PAGÁVEL EM QUALQUER AGÊNCIA BANCÁRIA ATÉ O VENCIMENTO"}})}},
        {QStringLiteral("TFrm_Documento1"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Documento10"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Documento11"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Documento12"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Documento13"), {}},
        {QStringLiteral("TFrm_Documento14"), {}},
        {QStringLiteral("TFrm_Documento15"),  // the letter's window passes its row's values
         {p({{"IDOFICIO", "000001"}, {"ANO", "2024"}, {"D_EMISSAO", QDate(2024, 12, 31)},
             {"B_TEXTO", "SELECT OFICIO FROM OFICIOS WHERE IDOFICIO = '000001'"},
             {"DESTINO_EXMO", "SELECT DESTINO_EXMO FROM OFICIOS WHERE IDOFICIO = '000001'"},
             {"DESTINO_FUNCAO", "SELECT DESTINO_FUNCAO FROM OFICIOS WHERE IDOFICIO = '000001'"},
             {"DESTINO_NOME", "SELECT DESTINO_NOME FROM OFICIOS WHERE IDOFICIO = '000001'"}})}},
        {QStringLiteral("TFrm_Documento16"), {p({{"UM", "SELECT FIRST 1 IDLOTE FROM LOTESVENDAS ORDER BY IDLOTE"}, {"DOIS", "000001"}})}},
        {QStringLiteral("TFrm_Documento17"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Documento18"), {p({{"UM", "000002"}, {"DOIS", "2023"}})}},  // of the taxpayer 2, whose charges are due
        {QStringLiteral("TFrm_Documento2"), {p({{"UM", "SELECT FIRST 1 IDLOTE FROM LOTESGUIAS ORDER BY IDLOTE"}, {"DOIS", "000001"}})}},
        {QStringLiteral("TFrm_Documento22"), {}},
        {QStringLiteral("TFrm_Documento27"), {imovel(1)}},
        {QStringLiteral("TFrm_Documento28"), {imovel(2)}},  // its IPTU is due and open
        {QStringLiteral("TFrm_Documento29"), {imovel(1)}},
        {QStringLiteral("TFrm_Documento3"), {}},
        {QStringLiteral("TFrm_Documento30"), {}},
        {QStringLiteral("TFrm_Documento4"), {}},
        {QStringLiteral("TFrm_Documento5"), {}},
        {QStringLiteral("TFrm_Documento6"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Documento7"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Documento8"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Documento9"), {p({{"DOIS", "2024"}})}},
        {QStringLiteral("TFrm_Notificacao_IPTU"), {.parametros = p({{"IMOVEL1", "0000000000000000001"}, {"IMOVEL2", "0000000000000000002"}}), .sql = {kImoveisTributados}}},
        {QStringLiteral("TFrm_Notificacao_IPTU_02"), {.parametros = p({{"IMOVEL1", "0000000000000000001"}, {"IMOVEL2", "0000000000000000002"}}), .sql = {kImoveisTributados}}},
        {QStringLiteral("TFrm_Relatorio10"), {}},
        {QStringLiteral("TFrm_Relatorio101"), {}},
        {QStringLiteral("TFrm_Relatorio102"), {}},
        {QStringLiteral("TFrm_Relatorio11"), {}},
        {QStringLiteral("TFrm_Relatorio12"), {}},
        {QStringLiteral("TFrm_Relatorio13"), {}},
        {QStringLiteral("TFrm_Relatorio14"), {}},
        {QStringLiteral("TFrm_Relatorio15"), {}},
        {QStringLiteral("TFrm_Relatorio16"), {}},
        {QStringLiteral("TFrm_Relatorio17"), {}},
        {QStringLiteral("TFrm_Relatorio18"), {}},
        {QStringLiteral("TFrm_Relatorio19"), {}},
        {QStringLiteral("TFrm_Relatorio20"), {}},
        {QStringLiteral("TFrm_Relatorio21"), {}},
        {QStringLiteral("TFrm_Relatorio22"), {}},
        {QStringLiteral("TFrm_Relatorio23"), {}},
        {QStringLiteral("TFrm_Relatorio24"), {}},
        {QStringLiteral("TFrm_Relatorio40"), {}},
        {QStringLiteral("TFrm_Relatorio41"), {.sql = {"UPDATE TLF_INSCRICAO SET D_FIMATIVIDADES = NULL"}}},
        {QStringLiteral("TFrm_Relatorio43"), {}},
        {QStringLiteral("TFrm_Relatorio47"), {}},
        {QStringLiteral("TFrm_Relatorio52"), {}},
        {QStringLiteral("TFrm_Relatorio56"), {}},
        {QStringLiteral("TFrm_Relatorio57"), {}},
        {QStringLiteral("TFrm_Relatorio58"), {}},
        {QStringLiteral("TFrm_Relatorio59"), {}},
        {QStringLiteral("TFrm_Relatorio60"), {}},
        {QStringLiteral("TFrm_Relatorio61"), {}},
        {QStringLiteral("TFrm_Relatorio62"), {}},
        {QStringLiteral("TFrm_Relatorio63"), {}},
        {QStringLiteral("TFrm_Relatorio64"), {}},
        {QStringLiteral("TFrm_Relatorio65"), {}},
        {QStringLiteral("TFrm_Relatorio66"), {}},
        {QStringLiteral("TFrm_Relatorio67"), {}},
        {QStringLiteral("TFrm_Relatorio68"), {}},
        {QStringLiteral("TFrm_Relatorio69"), {}},
        {QStringLiteral("TFrm_Relatorio70"), {}},
        {QStringLiteral("TFrm_Relatorio71"), {}},
        {QStringLiteral("TFrm_Relatorio72"), {}},
        {QStringLiteral("TFrm_Relatorio73"), {}},
        {QStringLiteral("TFrm_Relatorio74"), {}},
        {QStringLiteral("TFrm_Relatorio75"), {}},
        {QStringLiteral("TFrm_Relatorio76"), {}},
        {QStringLiteral("TFrm_Relatorio77"), {}},
        {QStringLiteral("TFrm_Relatorio78"), {}},
        {QStringLiteral("TFrm_Relatorio79"), {}},
        {QStringLiteral("TFrm_Relatorio80"), {}},
        {QStringLiteral("TFrm_Relatorio81"), {}},
        {QStringLiteral("TFrm_Relatorio82"), {}},
        {QStringLiteral("TFrm_Relatorio83"), {}},
        {QStringLiteral("TFrm_Relatorio84"), {}},
        {QStringLiteral("TFrm_Relatorio85"), {}},
        {QStringLiteral("TFrm_Relatorio89"), {}},
        {QStringLiteral("TFrm_Relatorio9"), {}},
        {QStringLiteral("TFrm_Relatorio90"), {}},
        {QStringLiteral("TFrm_Relatorio91"), {}},
        {QStringLiteral("TFrm_Relatorio99"), {}},
        // Receipts, debtors, statements, IPTU period and dívida ativa reports.
        {QStringLiteral("TFrm_Devedores"), {periodo()}},
        {QStringLiteral("TFrm_DevedoresReceita"), {periodo()}},
        {QStringLiteral("TFrm_DividaAtivaAno"), {}},
        {QStringLiteral("TFrm_Extratao"), {periodo(p({{"UM", 1}}))}},
        {QStringLiteral("TFrm_ExtrataoNota"), {periodo(p({{"UM", 1}}))}},
        {QStringLiteral("TFrm_Recebimentos"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosBancos"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosComReceita"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVA"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVA2"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVABancos"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVALIBERACAO"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVALIBERACAOBancos"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVALIBERACAOSinte"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVALIBERACAOSinteReceita"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVALIBERACAOSinteReceitaBancos"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVASinte"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVASinteReceita"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosDATIVASinteReceitaBancos"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosLiberacao"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosLiberacaoBancos"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosLiberacaoSinte"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosLiberacaoSinteReceita"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosLiberacaoSinteReceitaBancos"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosReceita"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosSinte"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosSinteReceita"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_RecebimentosSinteReceitaBancos"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio26"), {}},
        {QStringLiteral("TFrm_Relatorio27"), {}},
        {QStringLiteral("TFrm_Relatorio28"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio29"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio30"), {.parametros = periodo()}},
        {QStringLiteral("TFrm_Relatorio31"), {.parametros = periodo(p({{"UM", 1}})), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio32"), {.parametros = periodo(p({{"UM", 1}})), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio33"), {.parametros = periodo(imovel(1)), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio34"), {.parametros = periodo(partesDoImovel(1)), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio35"), {.parametros = periodo(p({{"UM", 1}}))}},
        {QStringLiteral("TFrm_Relatorio36"), {.parametros = periodo(p({{"UM", 1}}))}},
        {QStringLiteral("TFrm_Relatorio37"), {.parametros = periodo(imovel(1))}},
        {QStringLiteral("TFrm_Relatorio38"), {.parametros = periodo(partesDoImovel(1))}},
        {QStringLiteral("TFrm_Relatorio39"), {.parametros = periodo(), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio42"), {.parametros = periodo(p({{"UM", 2}})), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio44"), {.parametros = periodo(p({{"UM", 2}})), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio45"), {.parametros = periodo(imovel(2)), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio46"), {.parametros = periodo(partesDoImovel(2)), .pagas = true}},
        {QStringLiteral("TFrm_Relatorio54"), {.parametros = periodo(imovel(1))}},
        {QStringLiteral("TFrm_ResumoDividaAtiva"), {}},
        {QStringLiteral("TFrm_ResumoDividaAtivaReceita"), {}},
        {QStringLiteral("TFrm_ResumoDividaAtivaReceitaAnual"), {p({{"ANO", "2024"}, {"ANOI", 2023}, {"ANOF", 2024}, {"Exercicio", "2023 a 2024"}})}},
        // Property listings: all, of one taxpayer, street or property, of the seed's first inscription, of one use; each
        // with the selection's header line its dialog gives. The listing of one use opens from a dialog of its own.
        {QStringLiteral("TFrm_Relatorio25"), {}},
        {QStringLiteral("TFrm_Relatorio48"),
         {.parametros = p({{"UM", 1},
                           {"Contribuinte", "SELECT 'Contribuinte : 000001 - ' || CONTRIBUINTE FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 1"}})}},
        {QStringLiteral("TFrm_Relatorio49"),
         {.parametros = p({{"UM", 1}, {"Logradouro", "SELECT 'Logradouro : 0001 - ' || LOGRADOURO FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 1"}})}},
        {QStringLiteral("TFrm_Relatorio50"),
         {.parametros = [] {
              QVariantMap m = imovel(1);
              m.insert(QStringLiteral("Imovel"), QStringLiteral("SELECT FIRST 1 'Imóvel : ' || IDIMOVEL FROM IMOVEIS ORDER BY IDIMOVEL"));
              return m;
          }()}},
        {QStringLiteral("TFrm_Relatorio51"),
         {.parametros = [] {
              QVariantMap m = partesDoImovel(1);
              m.insert(QStringLiteral("Distrito"), QStringLiteral("SELECT FIRST 1 'Distrito : ' || DISTRITO || ' Setor : ' || SETOR || ' Quadra : ' || "
                                                                  "QUADRA || ' Lote : ' || LOTE || ' Unidade : ' || UNIDADE FROM IMOVEIS ORDER BY IDIMOVEL"));
              return m;
          }()}},
        {QStringLiteral("TFrm_Relatorio103"),
         {.parametros = p({{"UM", doImovel("TIPO", 1)},
                           {"Imovel", "SELECT FIRST 1 'Tipo Imóvel : ' || TIPO FROM IMOVEIS ORDER BY IDIMOVEL"}}),
          .titulo = QStringLiteral("Relatório dos Imóveis por tipo de Imóvel")}},
    };
    return tabela;
}

// The printouts a window builds and previews itself: the window opened through its menu item (which sets its
// kind), filled as a clerk fills it, its button pressed. The key names the reference beside the window's source.
struct JanelaImpressa {
    QString janela;        // the window's class
    int tipo = 0;          // the menu item's TipoRelatorio
    QVariantMap campos;    // the control's object name → what the clerk types or picks (a SELECT reads the seed)
    QString botao = QStringLiteral("Botao_Salvar");
    Semente semente = {};
};

// The seed's first row as both ends of a range picked through the search.
QVariantMap faixa(const QString& codigo) { return p({{"sInicio", codigo}, {"sFim", codigo}}); }

// Every charge and instalment row of the tables due on `dia`.
QStringList vencidas(std::initializer_list<const char*> tabelas, const char* dia)
{
    QStringList sql;
    for (const char* t : tabelas) sql << QStringLiteral("UPDATE %1 SET D_VENCIMENTO = '%2'").arg(QLatin1String(t), QLatin1String(dia));
    return sql;
}

QStringList devedoresTLF()
{
    return vencidas({"TLF", "TLF_PARCELAS"}, "2024-11-28") << QStringLiteral("UPDATE TLF_INSCRICAO SET D_FIMATIVIDADES = NULL");
}

QStringList devedoresIPTU()
{
    return vencidas({"IPTU", "IPTU_PARCELAS"}, "2024-11-28") << QStringLiteral("UPDATE IMOVEIS SET ISENTOIMUNE = 'N', NULO = 'N'");
}

// The seed's first property as both ends of the range.
QVariantMap faixaDoPrimeiroImovel()
{
    const QString primeiro = doImovel("IDIMOVEL", 1);
    return p({{"sInicio", primeiro}, {"sFim", primeiro}});
}

// The range of a term, its infraction fine, the last process number used and its legal basis.
QVariantMap termo(QVariantMap campos)
{
    campos.insert(p({{"E_Valor", "9.999.999,99"}, {"E_Valor2", "9998"},
                     {"Memo1", "Lei Complementar Municipal nº 100/2001 (Código Tributário Municipal), artigos 201 a 215, "
                               "combinada com a Lei Federal nº 6.830/80 (Lei de Execução Fiscal), artigo 2º, parágrafos 3º "
                               "a 6º, e com o Código Tributário Nacional, artigos 201 a 204."}}));
    return campos;
}

// The seed's first taxi type, picked through the search.
QVariantMap tipoDeTaxi()
{
    return p({{"LCodigo", "SELECT FIRST 1 IDTAXITIPO FROM TAXI_TIPOS ORDER BY IDTAXITIPO"},
              {"LNome", "SELECT FIRST 1 TIPO FROM TAXI_TIPOS ORDER BY IDTAXITIPO"}});
}

const std::map<QString, JanelaImpressa>& janelasImpressas()
{
    static const std::map<QString, JanelaImpressa> tabela = {
        // Debt notice letters: the seed's first debtor active, its debts and agreement instalments due before the
        // letter's day (today, or the fixed day of the taxi and ISSQN letters).
        {QStringLiteral("TFrm_PorTLF_1"), {.janela = QStringLiteral("TFrm_PorTLF"), .tipo = 1, .campos = faixa(QStringLiteral("000001")), .semente = {.sql = devedoresTLF()}}},
        {QStringLiteral("TFrm_PorTLF_2"), {.janela = QStringLiteral("TFrm_PorTLF"), .tipo = 2, .campos = faixa(QStringLiteral("000001")), .semente = {.sql = devedoresTLF()}}},
        {QStringLiteral("TFrm_PorTLF_3"), {.janela = QStringLiteral("TFrm_PorTLF"), .tipo = 3, .campos = faixa(QStringLiteral("000001")), .semente = {.sql = devedoresTLF()}}},
        {QStringLiteral("TFrm_PorTaxi"),
         {.janela = QStringLiteral("TFrm_PorTaxi"), .tipo = 1, .campos = faixa(QStringLiteral("000001")),
          .semente = {.sql = vencidas({"TAXI", "TAXI_PARCELAS"}, "2012-12-31")
                          << QStringLiteral("UPDATE TAXI_PONTOS SET D_FIMATIV = NULL") << QStringLiteral("UPDATE TAXI_TIPOS SET TIPO = 'MOTO TAXI'")}}},
        {QStringLiteral("TFrm_PorContribuinteISSQN"),
         {.janela = QStringLiteral("TFrm_PorContribuinteISSQN"), .tipo = 1, .campos = faixa(QStringLiteral("1")), .semente = {.sql = vencidas({"ISSQN", "ISSQN_PARCELAS"}, "2012-12-31")}}},
        // Terms of inscription (kind 1) and certificates (2) of dívida ativa, over the same debtors as the letters.
        {QStringLiteral("TFrm_Termo_IPTU_1"), {.janela = QStringLiteral("TFrm_Termo_IPTU"), .tipo = 1, .campos = termo(faixaDoPrimeiroImovel()), .semente = {.sql = devedoresIPTU()}}},
        {QStringLiteral("TFrm_Termo_IPTU_2"), {.janela = QStringLiteral("TFrm_Termo_IPTU"), .tipo = 2, .campos = termo(faixaDoPrimeiroImovel()), .semente = {.sql = devedoresIPTU()}}},
        {QStringLiteral("TFrm_Termo_TLF_1"), {.janela = QStringLiteral("TFrm_Termo_TLF"), .tipo = 1, .campos = termo(faixa(QStringLiteral("1"))), .semente = {.sql = devedoresTLF()}}},
        {QStringLiteral("TFrm_Termo_TLF_2"), {.janela = QStringLiteral("TFrm_Termo_TLF"), .tipo = 2, .campos = termo(faixa(QStringLiteral("1"))), .semente = {.sql = devedoresTLF()}}},
        {QStringLiteral("TFrm_Termo_ISSQN_1"),
         {.janela = QStringLiteral("TFrm_Termo_ISSQN"), .tipo = 1, .campos = termo(faixa(QStringLiteral("1"))), .semente = {.sql = vencidas({"ISSQN", "ISSQN_PARCELAS"}, "2012-12-31")}}},
        {QStringLiteral("TFrm_Termo_ISSQN_2"),
         {.janela = QStringLiteral("TFrm_Termo_ISSQN"), .tipo = 2, .campos = termo(faixa(QStringLiteral("1"))), .semente = {.sql = vencidas({"ISSQN", "ISSQN_PARCELAS"}, "2012-12-31")}}},
        // The TLF slips of the year for the properties of a range.
        {QStringLiteral("TFrm_ImprimeCarneTLF"),
         {.janela = QStringLiteral("TFrm_ImprimeCarneTLF"),
          .campos = p({{"sInicio", "SELECT FIRST 1 IDIMOVEL FROM TLF_INSCRICAO ORDER BY IDINSCRICAO"},
                       {"sFim", "SELECT FIRST 1 IDIMOVEL FROM TLF_INSCRICAO ORDER BY IDINSCRICAO"}, {"iAno", "2024"}})}},
        // Lists picked in a dialog: the taxi points of a type (active, inactive), the TLF inscriptions of an activity.
        {QStringLiteral("TFrm_PorTiposTaxi_1"),
         {.janela = QStringLiteral("TFrm_PorTiposTaxi"), .tipo = 1, .campos = tipoDeTaxi(), .botao = QStringLiteral("Botao_Novo"),
          .semente = {.sql = {QStringLiteral("UPDATE TAXI_PONTOS SET D_FIMATIV = NULL")}}}},
        {QStringLiteral("TFrm_PorTiposTaxi_2"), {.janela = QStringLiteral("TFrm_PorTiposTaxi"), .tipo = 2, .campos = tipoDeTaxi(), .botao = QStringLiteral("Botao_Novo")}},
        {QStringLiteral("TFrm_PorCalculoTLF"),
         {.janela = QStringLiteral("TFrm_PorCalculoTLF"), .tipo = 1,
          .campos = p({{"LCodigo", "SELECT FIRST 1 ITEM FROM CALCULO_TLF ORDER BY ITEM"}, {"LAno", "2024"},
                       {"LNome", "SELECT FIRST 1 DESCRICAO FROM CALCULO_TLF ORDER BY ITEM"}}),
          .botao = QStringLiteral("Botao_Novo"),
          .semente = {.sql = {QStringLiteral("UPDATE TLF_INSCRICAO SET NIVEL1 = (SELECT FIRST 1 ITEM FROM CALCULO_TLF ORDER BY ITEM)")}}}},
    };
    return tabela;
}

// The sources' root: FISCORA_SOURCE_DIR, else found from this file's name (relative to the build folder the
// compiler ran in, the test's parent, in ccache builds).
QString pastaDasFontes()
{
    if (qEnvironmentVariableIsSet("FISCORA_SOURCE_DIR")) return qEnvironmentVariable("FISCORA_SOURCE_DIR");
    const QString fonte = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(QString::fromUtf8(__FILE__));
    return QDir::cleanPath(QFileInfo(fonte).path() + QStringLiteral("/../.."));
}

// Where each printout is registered: the folder of its source, and the names only a test registers.
struct Registros {
    QHash<QString, QString> pastas;
    QSet<QString> deTeste;
};

const Registros& registros()
{
    static const Registros mapa = [] {
        Registros r;
        // A registering macro names one printout first, or several (the IPTU selections register three at once).
        const QRegularExpression registro(QStringLiteral(R"(^\s*FISCORA_[A-Z_]+\(([^)]*))"), QRegularExpression::MultilineOption);
        const QRegularExpression nome(QStringLiteral(R"(\b[A-Za-z_]\w*\b)"));
        const QDir raiz(pastaDasFontes());
        for (const QString& pasta : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (pasta.startsWith(QLatin1String("build")) || pasta.startsWith(QLatin1Char('.'))) continue;
            QDirIterator it(raiz.filePath(pasta), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString caminho = it.next();
                QFile arquivo(caminho);
                if (!arquivo.open(QIODevice::ReadOnly)) continue;
                const QString texto = QString::fromUtf8(arquivo.readAll());
                const bool teste = caminho.endsWith(QLatin1String("_test.cpp"));
                for (auto achado = registro.globalMatch(texto); achado.hasNext();) {
                    bool primeiro = true;
                    for (auto n = nome.globalMatch(achado.next().captured(1)); n.hasNext(); primeiro = false) {
                        const QString classe = n.next().captured(0);
                        if (teste) {
                            if (primeiro) r.deTeste.insert(classe);
                        } else if (primeiro || !r.pastas.contains(classe)) {
                            r.pastas.insert(classe, QFileInfo(caminho).path());
                        }
                    }
                }
            }
        }
        return r;
    }();
    return mapa;
}

// Every registered printout and every seeded one.
QStringList nomes()
{
    std::set<QString> todos;
    for (const QString& n : FeatureRegistry::reportNames()) todos.insert(n);
    for (const auto& [n, s] : sementes()) todos.insert(n);
    return QStringList(todos.begin(), todos.end());
}

// The menu items that lead to each printout, in menu order: an item that opens it, or an item of a report dialog
// whose kind opens it.
const QHash<QString, QList<const core::menu::MenuItem*>>& itensQueLevamAo()
{
    static const auto mapa = [] {
        QHash<QString, QList<const core::menu::MenuItem*>> itens;
        fw::testing::MessageRecorder mensagens;
        std::map<QString, std::unique_ptr<QDialog>> dialogos;
        for (const core::menu::MenuItem& item : core::menu::menuItems()) {
            if (item.kind != core::menu::MenuKind::SelectionDialog) {
                if (!item.window.isEmpty()) itens[item.window] << &item;
                continue;
            }
            auto& dialogo = dialogos[item.window];
            if (!dialogo) dialogo.reset(FeatureRegistry::create(item.window, nullptr));
            if (const auto* escolha = dynamic_cast<const EscolhaRelatorio*>(dialogo.get())) {
                const QString relatorio = escolha->relatorioDoTipo(item.tipoRelatorio);
                if (!relatorio.isEmpty()) itens[relatorio] << &item;
            }
        }
        return itens;
    }();
    return mapa;
}

// Whether a menu item sets TituloRelatorio to its caption: a report item, or a report dialog's item with the Title flag.
bool daOTitulo(const core::menu::MenuItem& item)
{
    return item.isReport() || (item.kind == core::menu::MenuKind::SelectionDialog && item.has(core::menu::Title));
}

// The title of a printout no menu item gives one to (in the program it would print whatever title came last); it
// must not show in the printout.
const QString kSemTitulo = QStringLiteral("(TÍTULO DE OUTRO RELATÓRIO)");

QString semEspacosNoFim(const QString& texto)
{
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& l : linhas) {
        qsizetype fim = l.size();
        while (fim > 0 && l.at(fim - 1).isSpace() && l.at(fim - 1) != QLatin1Char('\f')) --fim;
        l.truncate(fim);
    }
    return linhas.join(QLatin1Char('\n'));
}

// Each bank code's bars on the page rendered at 200 dpi: they read back as the code, at the standard width, with
// the quiet zone of white on both sides over their whole height. Returns what is wrong, one line each.
QStringList confereBarras(const fw::report::Page& page)
{
    constexpr qreal kDpi = 200;
    const qreal s = kDpi / 25.4;
    const QImage imagem = fw::report::renderPage(page, kDpi);
    const auto escuro = [&imagem](int x, int y) {
        return x >= 0 && x < imagem.width() && y >= 0 && y < imagem.height() && qGray(imagem.pixel(x, y)) < 128;
    };
    QStringList erros;
    for (const auto& band : page.bands)
        for (const auto& item : band.items) {
            if (item.type != fw::report::PageItem::Type::Bars || item.text.isEmpty()) continue;
            const QString onde = QStringLiteral("page %1, %2: ").arg(page.number).arg(item.name);
            const int esquerda = qFloor(item.rect.left() * s) - 1, direita = qCeil(item.rect.right() * s) + 1;
            const int zona = qCeil(fw::report::kQuietZoneMm * s);
            for (qreal altura : {0.1, 0.5, 0.9}) {
                const int y = qRound((item.rect.top() + altura * item.rect.height()) * s);
                int primeiro = esquerda, ultimo = direita;
                while (primeiro < direita && !escuro(primeiro, y)) ++primeiro;
                while (ultimo > esquerda && !escuro(ultimo, y)) --ultimo;
                int brancoEsquerda = 0, brancoDireita = 0;
                while (brancoEsquerda < zona && !escuro(primeiro - 1 - brancoEsquerda, y)) ++brancoEsquerda;
                while (brancoDireita < zona && !escuro(ultimo + 1 + brancoDireita, y)) ++brancoDireita;
                if (brancoEsquerda < zona || brancoDireita < zona)
                    erros << onde + QStringLiteral("quiet zones %1 mm and %2 mm at %3 of the height")
                                        .arg(brancoEsquerda / s, 0, 'f', 2).arg(brancoDireita / s, 0, 'f', 2).arg(altura);
                const QImage linha = imagem.copy(primeiro - zona, y, ultimo - primeiro + 1 + 2 * zona, 1);
                const QString lido = fw::testing::decodeInterleaved2of5(linha, 0);
                if (lido != item.text) erros << onde + QStringLiteral("reads %1 for %2").arg(lido, item.text);
                const qreal largura = (ultimo - primeiro + 1) / s;
                const qreal padrao = fw::report::interleaved2of5WidthMm(int(item.text.size()));
                if (qAbs(largura - padrao) > 0.3) erros << onde + QStringLiteral("%1 mm wide for %2 mm").arg(largura).arg(padrao);
            }
            if (qAbs(item.rect.height() - fw::report::kBarHeightMm) > 0.01)
                erros << onde + QStringLiteral("%1 mm tall").arg(item.rect.height());
        }
    return erros;
}

// The data fields a printout printed, and those of them left empty: a seed that does not reach the printout's row
// prints its captions with no values, or no row at all, and its checks pass on an empty page.
struct Campos {
    bool declarados = false;
    int impressos = 0;
    QStringList vazios;
};

bool temCampos(const fw::report::Band* band)
{
    if (!band) return false;
    for (const auto& e : band->elements())
        if (e->kind() == fw::report::Element::Kind::DataField) return true;
    return false;
}

bool temCampos(const fw::report::Report& relatorio)
{
    using K = fw::report::Band::Kind;
    for (K k : {K::PageHeader, K::Title, K::ColumnHeader, K::Detail, K::Summary, K::PageFooter})
        if (temCampos(relatorio.band(k))) return true;
    for (const auto& g : relatorio.groups())
        if (temCampos(g->header.get()) || temCampos(g->footer.get())) return true;
    for (const auto& d : relatorio.subDetails())
        if (temCampos(d->band.get()) || temCampos(d->footerBand())) return true;
    return false;
}

void contaCampos(const fw::report::Report& relatorio, const fw::report::Page& page, Campos& campos)
{
    for (const auto& band : page.bands)
        for (const auto& item : band.items) {
            const fw::report::Element* e = relatorio.element(item.name);
            if (!e || e->kind() != fw::report::Element::Kind::DataField) continue;
            ++campos.impressos;
            if (item.text.trimmed().isEmpty()) campos.vazios << item.name;
        }
}

class ImpressoSemeado : public SementeImpressos {
protected:
    // A value given as a SELECT is read from the seeded rows.
    QVariant valor(const QVariant& v)
    {
        return v.toString().startsWith(QLatin1String("SELECT ")) ? dm.KDConnection->scalar(v.toString()) : v;
    }

    // The seed's own rows and changes, before anything reads them.
    void prepara(const Semente& semente)
    {
        if (semente.pagas) pagaCobrancas(*dm.KDConnection);
        for (const QString& sql : semente.sql) exec(sql);
        FiltroTributo = TributoTodos;
    }

    // Opens the printout through `abre` and checks its preview: no layout fault, the bank bars, and the rendered
    // text equal to `<pasta>/testdata/<nome>.txt`. When `conduz` is given, the first window that opens modally is
    // handed to it (it fills the window and presses its button) and closed after; any other window is closed, so
    // the run never waits for a clerk.
    void confere(const QString& nome, const QString& pasta, const Semente& semente, const std::function<void()>& abre,
                 const std::function<void(QDialog&)>& conduz = {})
    {
        QStringList janelas;
        QDialog* conduzida = nullptr;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!janela || janela == conduzida) return;
            if (conduz && !conduzida) {
                conduzida = janela;
                QTimer::singleShot(0, janela, [&conduz, janela] {
                    conduz(*janela);
                    janela->reject();
                });
                return;
            }
            janelas << QString::fromLatin1(janela->metaObject()->className());
            janela->reject();
        });
        vigia.start(200);

        fw::testing::MessageRecorder mensagens;
        std::vector<fw::report::LayoutFault> falhas;
        QStringList barras;
        Campos campos;
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& preview) {
            for (int i = 0; i < preview.pageCount(); ++i) {
                for (auto& f : fw::report::checkLayout(*preview.page(i), nome)) falhas.push_back(std::move(f));
                barras << confereBarras(*preview.page(i));
                contaCampos(preview.report(), *preview.page(i), campos);
            }
            campos.declarados = temCampos(preview.report());
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, nome + QStringLiteral(".pdf"));
        };
        abre();
        vigia.stop();
        onPreview = nullptr;
        ASSERT_FALSE(pdf.isEmpty()) << "no preview; messages: " << mensagens.texts().join(" | ").toStdString()
                                  << "; windows: " << janelas.join(" ").toStdString();
        QStringList semFalha = semente.pendentes;
        std::erase_if(falhas, [&](const fw::report::LayoutFault& f) {
            semFalha.removeAll(f.item);
            return semente.pendentes.contains(f.item);
        });
        EXPECT_TRUE(falhas.empty()) << fw::report::describe(falhas).toStdString();
        barras.removeIf([&](const QString& erro) {
            const QString item = erro.section(QStringLiteral(", "), 1, 1).section(QLatin1Char(':'), 0, 0);
            semFalha.removeAll(item);
            return semente.pendentes.contains(item);
        });
        EXPECT_TRUE(barras.isEmpty()) << barras.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(semFalha.isEmpty()) << "mended, take them off the seed's list: " << semFalha.join(" ").toStdString();

        EXPECT_TRUE(!campos.declarados || campos.impressos > 0) << "no row printed: give its seed the key its window passes";
        EXPECT_LE(campos.vazios.size() * 2, campos.impressos)
            << "most fields printed empty, the seed does not reach its row: " << campos.vazios.join(u' ').toStdString();
        const QString texto = semEspacosNoFim(pdfText(pdf));
        EXPECT_FALSE(texto.contains(kSemTitulo)) << "no menu item gives it its title: give its seed one";
        const QString referencia = pasta + QStringLiteral("/testdata/") + nome + QStringLiteral(".txt");
        if (qEnvironmentVariableIntValue("FISCORA_WRITE_REFERENCES") == 1) {
            QDir().mkpath(pasta + QStringLiteral("/testdata"));
            QFile arquivo(referencia);
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            arquivo.write(texto.toUtf8());
            return;
        }
        QFile arquivo(referencia);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << "missing reference " << referencia.toStdString()
                                                       << " (write it with FISCORA_WRITE_REFERENCES=1 and review it)";
        EXPECT_EQ(QString::fromUtf8(arquivo.readAll()).toStdString(), texto.toStdString()) << referencia.toStdString();
    }
};

class Impresso : public ImpressoSemeado, public ::testing::WithParamInterface<Nome> {};

TEST_P(Impresso, RendersFromItsSeedWithoutLayoutFaultsAsItsReferenceText)
{
    const QString nome = GetParam().texto;
    const auto semente = sementes().find(nome);
    if (semente == sementes().end() && registros().deTeste.contains(nome) && !registros().pastas.contains(nome))
        GTEST_SKIP() << "registered by a test";
    ASSERT_NE(semente, sementes().end()) << "no seed for " << nome.toStdString() << ": add one to sementes() in this file";
    ASSERT_TRUE(FeatureRegistry::hasReport(nome)) << "seed of a printout that is not registered";
    const QString pasta = registros().pastas.value(nome);
    ASSERT_FALSE(pasta.isEmpty()) << "source of " << nome.toStdString() << " not found";

    prepara(semente->second);
    // The title of the first menu item that leads to it; an item that does not set it leaves the last one printed.
    const auto itens = itensQueLevamAo().value(nome);
    for (const core::menu::MenuItem* item : itens)
        EXPECT_TRUE(daOTitulo(*item)) << "\"" << item->caption.toStdString() << "\" opens it without setting its title";
    TituloRelatorio = !semente->second.titulo.isEmpty()               ? semente->second.titulo
                      : !itens.isEmpty() && daOTitulo(*itens.first()) ? core::menu::captionWithoutAccelerator(itens.first()->caption)
                                                                      : kSemTitulo;
    QVariantMap parametros = p({{"UM", "000001"}, {"DOIS", "01"}, {"TRES", AnoTrabalho}, {"ANO", AnoTrabalho},
                                {"AANO", AnoTrabalho}, {"TTRIBUTO", TributoTodos}});
    for (auto it = semente->second.parametros.begin(); it != semente->second.parametros.end(); ++it)
        parametros.insert(it.key(), valor(it.value()));
    confere(nome, pasta, semente->second, [&] { FeatureRegistry::showReport(nome, nullptr, parametros); });
}

INSTANTIATE_TEST_SUITE_P(Impressos, Impresso, ::testing::ValuesIn(comoParametros(nomes())), nomeDoTeste);

// The menu item that opens `janela` as the kind `tipo`.
const core::menu::MenuItem* itemDaJanela(const QString& janela, int tipo)
{
    for (const core::menu::MenuItem& item : core::menu::menuItems())
        if (item.window == janela && item.tipoRelatorio == tipo) return &item;
    return nullptr;
}

class Janela : public ImpressoSemeado, public ::testing::WithParamInterface<Nome> {};

TEST_P(Janela, FilledAndPressedPreviewsWithoutLayoutFaultsAsItsReferenceText)
{
    const QString nome = GetParam().texto;
    const JanelaImpressa& entrada = janelasImpressas().at(nome);
    const core::menu::MenuItem* item = itemDaJanela(entrada.janela, entrada.tipo);
    ASSERT_NE(item, nullptr) << "no menu item opens " << entrada.janela.toStdString() << " as kind " << entrada.tipo;
    const QString pasta = registros().pastas.value(entrada.janela);
    ASSERT_FALSE(pasta.isEmpty()) << "source of " << entrada.janela.toStdString() << " not found";

    prepara(entrada.semente);
    TituloRelatorio = !entrada.semente.titulo.isEmpty() ? entrada.semente.titulo : kSemTitulo;
    std::vector<std::pair<QString, QString>> campos;
    for (auto it = entrada.campos.begin(); it != entrada.campos.end(); ++it) campos.emplace_back(it.key(), valor(it.value()).toString());

    const auto conduz = [&](QDialog& janela) {
        for (const auto& [objeto, texto] : campos) {
            QWidget* campo = janela.findChild<QWidget*>(objeto);
            if (auto* linha = qobject_cast<QLineEdit*>(campo))
                linha->setText(texto);
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(campo))
                memo->setPlainText(texto);
            else
                ADD_FAILURE() << "no field " << objeto.toStdString() << " in " << entrada.janela.toStdString();
        }
        if (auto* botao = janela.findChild<QAbstractButton*>(entrada.botao))
            botao->click();
        else
            ADD_FAILURE() << "no button " << entrada.botao.toStdString() << " in " << entrada.janela.toStdString();
    };
    confere(nome, pasta, entrada.semente, [&] { core::menu::runMenuItem(*item, nullptr); }, conduz);
}

QStringList nomesDasJanelas()
{
    QStringList nomes;
    for (const auto& [n, j] : janelasImpressas()) nomes << n;
    return nomes;
}

INSTANTIATE_TEST_SUITE_P(Impressos, Janela, ::testing::ValuesIn(comoParametros(nomesDasJanelas())), nomeDoTeste);

}  // namespace
