#include "fees/Taxi.h"
#include "fees/RegraTaxi.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/charges/NomeReceita.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/text/Win1252.h"
#include "framework/ui/Messages.h"
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QSaveFile>

using fw::data::ClientDataset;
using fw::data::Field;
using fw::ui::DBEdit;

namespace {

QVariant dinheiro(const fw::Decimal& valor) { return QVariant::fromValue(valor); }

const char* const kFormatados[] = {"N_OCUPACAO", "N_ISSQN", "N_AREA_OCUPACAO"};
const char* const kTaxas[] = {"N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO"};

QHash<QString, QString> formatos()
{
    QHash<QString, QString> f{{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}};
    for (const char* coluna : kFormatados) f.insert(QLatin1String(coluna), QStringLiteral("###,###,##0.00"));
    return f;
}

// The list's fields never hold the separator or a line break, so each line keeps its five fields.
QString campoCsv(QString valor)
{
    valor.replace(QLatin1Char(';'), QLatin1Char(','));
    valor.replace(QLatin1String("\r\n"), QLatin1String(" "));
    valor.replace(QLatin1Char('\r'), QLatin1Char(' '));
    valor.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return valor;
}

}  // namespace

TdmTaxi::TdmTaxi(QObject* parent)
    : ModuloTaxa(core::Taxi,
                 {.sqlDados = QStringLiteral(
                      "SELECT\n  A.IDPONTO,\n  A.PARCELA,\n  A.ANO,\n  A.D_EMISSAO,\n  A.D_VALIDADE,\n  A.ALVARATIPO,\n"
                      "  A.IDRECEITA,\n  A.IDRECEITAOCUPACAO,\n  A.N_OCUPACAO,\n  A.IDRECEITAISSQN,\n  A.N_ISSQN,\n"
                      "  A.N_VALOR,\n  A.N_TEXPEDIENTE,\n  A.N_MULTA,\n  A.N_JUROS,\n  A.N_DESCONTO,\n  A.N_VALORFINAL,\n"
                      "  A.D_VENCIMENTO,\n  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n  A.BB_CBARRASN,\n  A.BB_ASC,\n  A.BRADESCO_06,\n"
                      "  A.BRADESCO_07,\n  A.BRADESCO_11,\n  A.BRADESCO_12,\n  A.BB_BANCOBAIXA,\n  A.D_PAGAMENTO,\n"
                      "  A.N_PAGAMENTO,\n  A.D_LIBERACAO,\n  A.DIGITADO,\n  A.ALTERADO,\n  B.ENDERECOFISCAL,\n"
                      "  B.D_INICIOATIV,\n  B.D_FIMATIV,\n  B.I_IDCONTRIBUINTE,\n  B.IDTAXITIPO,\n  C.CONTRIBUINTE,\n"
                      "  D.RECEITA AS RECEITAOCUPACAO,\n  E.RECEITA AS RECEITAISSQN,\n"
                      "  COALESCE(F.N_AREA_OCUPACAO, 0) AS N_AREA_OCUPACAO\nFROM TAXI A\n"
                      "LEFT JOIN TAXI_PONTOS B ON A.IDPONTO = B.IDPONTO\n"
                      "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE\n"
                      "LEFT JOIN RECEITAS D ON A.IDRECEITAOCUPACAO = D.IDRECEITA\n"
                      "LEFT JOIN RECEITAS E ON A.IDRECEITAISSQN = E.IDRECEITA\n"
                      "LEFT JOIN VEICULOS F ON B.IDVEICULO = F.IDVEICULO\n"
                      "WHERE A.IDPONTO = :UM\nORDER BY A.ANO, A.PARCELA\n"),
                  .formats = formatos()},
                 parent)
{
    // The taxi-driver list: holders of type-01 points active on 31/05/2022, one line per charge of 2022.
    cdsMinisterio = addChain(QStringLiteral("Ministerio"),
                             QStringLiteral("SELECT C.CPF AS NU_CPF, C.CONTRIBUINTE AS NM_REQUERENTE, "
                                            "CAST('1' AS VARCHAR(1)) AS IN_TAXISTA_CADASTRADO_31052022, "
                                            "CAST('1' AS VARCHAR(1)) AS IN_TAXISTA, "
                                            "CAST('1' AS VARCHAR(1)) AS IN_RESIDENTE_PAIS FROM TAXI A "
                                            "LEFT JOIN TAXI_PONTOS B ON A.IDPONTO = B.IDPONTO "
                                            "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
                                            "WHERE A.ANO = '2022' AND B.D_FIMATIV IS NULL AND B.IDTAXITIPO = '01' "
                                            "AND B.D_INICIOATIV <= DATE '2022-05-31'"),
                             QStringLiteral("TAXI"), {})
                        .cds;
}

void TdmTaxi::defaults(ClientDataset& row)
{
    row[QStringLiteral("IDRECEITAOCUPACAO")] = core::ReceitaFeira;
    row[QStringLiteral("IDRECEITAISSQN")] = core::ReceitaISSQN;
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("D_EMISSAO")] = QDate::currentDate();
    row[QStringLiteral("D_VALIDADE")] = QDate(core::AnoTrabalho.toInt(), 12, 31);
    row[QStringLiteral("D_VENCIMENTO")] = QDate::currentDate();
    for (const char* coluna : {"N_VALOR", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO", "N_PAGAMENTO"})
        row[QLatin1String(coluna)] = dinheiro(fw::Decimal());
}

void TdmTaxi::declareFields(ClientDataset& row)
{
    // ANO is stored as typed (no filling): it chooses the price row and the rule of the occupation fee.
    row[QStringLiteral("ANO")].onChange = [this](Field&) { cdsDadosANOChange(); };
    for (const char* coluna : kTaxas) row[QLatin1String(coluna)].onChange = [this](Field&) { cdsDadosANOChange(); };
    row[QStringLiteral("IDPONTO")].onChange = [this](Field&) { cdsDadosIDPONTOChange(); };
    row[QStringLiteral("PARCELA")].onChange = [this](Field&) { cdsDadosPARCELAChange(); };
    row[QStringLiteral("IDRECEITAOCUPACAO")].onChange = [this](Field&) { cdsDadosIDRECEITAOCUPACAOChange(); };
    row[QStringLiteral("IDRECEITAISSQN")].onChange = [this](Field&) { cdsDadosIDRECEITAISSQNChange(); };
}

void TdmTaxi::cdsDadosIDPONTOChange()
{
    ClientDataset& row = *cdsDados;
    cdsBusca->close();
    cdsBusca->setCommandText(QStringLiteral(
        "SELECT X.ENDERECOFISCAL, X.D_INICIOATIV, X.D_FIMATIV, X.I_IDCONTRIBUINTE, XX.CONTRIBUINTE, "
        "COALESCE(XXX.N_AREA_OCUPACAO, 0) AS N_AREA_OCUPACAO, X.IDTAXITIPO FROM TAXI_PONTOS X "
        "LEFT JOIN CONTRIBUINTES XX ON X.I_IDCONTRIBUINTE = XX.I_IDCONTRIBUINTE "
        "LEFT JOIN VEICULOS XXX ON X.IDVEICULO = XXX.IDVEICULO WHERE X.IDPONTO = :PONTO"));
    cdsBusca->setParam(QStringLiteral("PONTO"), row[QStringLiteral("IDPONTO")].asString());
    cdsBusca->open();
    const bool achou = !cdsBusca->isEmpty();
    for (const char* coluna :
         {"ENDERECOFISCAL", "D_INICIOATIV", "D_FIMATIV", "I_IDCONTRIBUINTE", "CONTRIBUINTE", "IDTAXITIPO"})
        row[QLatin1String(coluna)] = achou ? cdsBusca->field(QLatin1String(coluna)).value() : QVariant();
    if (!achou) row[QStringLiteral("I_IDCONTRIBUINTE")] = 0;
    row[QStringLiteral("N_AREA_OCUPACAO")] =
        dinheiro(achou ? cdsBusca->field(QStringLiteral("N_AREA_OCUPACAO")).asDecimal() : fw::Decimal());
}

void TdmTaxi::cdsDadosPARCELAChange()
{
    Field& parcela = cdsDados->field(QStringLiteral("PARCELA"));
    const QString valor = parcela.asString();
    if (valor.size() < 2) parcela.setValue(valor.rightJustified(2, QLatin1Char('0')));
}

void TdmTaxi::cdsDadosANOChange()
{
    ClientDataset& row = *cdsDados;
    const QString ano = row[QStringLiteral("ANO")].asString();
    cdsBusca->close();
    cdsBusca->setCommandText(QStringLiteral(
        "SELECT COALESCE(X.N_VALORISS, 0) AS ISS, COALESCE(X.N_PERCENTUAL, 0) AS PRECO FROM CALCULO_TAXI X "
        "WHERE X.ANO = :ANO AND X.IDTAXITIPO = :TIPO"));
    cdsBusca->setParam(QStringLiteral("ANO"), ano);
    cdsBusca->setParam(QStringLiteral("TIPO"), row[QStringLiteral("IDTAXITIPO")].asString());
    cdsBusca->open();
    const bool achou = !cdsBusca->isEmpty();
    const fw::Decimal iss = achou ? cdsBusca->field(QStringLiteral("ISS")).asDecimal() : fw::Decimal();
    const fw::Decimal preco = achou ? cdsBusca->field(QStringLiteral("PRECO")).asDecimal() : fw::Decimal();
    const fw::Decimal area = row[QStringLiteral("N_AREA_OCUPACAO")].asDecimal();
    const fw::Decimal ocupacao = fees::OcupacaoTaxi(ano, preco, area);
    const auto v = [&](const char* coluna) { return row.field(QLatin1String(coluna)).asDecimal(); };
    row[QStringLiteral("N_ISSQN")] = dinheiro(iss);
    row[QStringLiteral("N_OCUPACAO")] = dinheiro(ocupacao);
    row[QStringLiteral("N_VALOR")] = dinheiro(ocupacao + iss);
    row[QStringLiteral("N_VALORFINAL")] =
        dinheiro(ocupacao + iss + v("N_TEXPEDIENTE") + v("N_MULTA") + v("N_JUROS") - v("N_DESCONTO"));
}

void TdmTaxi::cdsDadosIDRECEITAOCUPACAOChange()
{
    preencheNomeReceita(QStringLiteral("IDRECEITAOCUPACAO"), QStringLiteral("RECEITAOCUPACAO"));
}

void TdmTaxi::cdsDadosIDRECEITAISSQNChange()
{
    preencheNomeReceita(QStringLiteral("IDRECEITAISSQN"), QStringLiteral("RECEITAISSQN"));
}

bool TdmTaxi::gravaTaxistas(const QString& pasta, QString* erro)
{
    // The query runs before the file is touched: a database error leaves the earlier file as it was.
    cdsMinisterio->close();
    cdsMinisterio->open();
    QString texto = QStringLiteral("NU_CPF;NM_REQUERENTE;IN_TAXISTA_CADASTRO_31052022;IN_TAXISTA;IN_RESIDENTE_PAIS;\r\n");
    for (cdsMinisterio->first(); !cdsMinisterio->eof(); cdsMinisterio->next()) {
        const auto coluna = [this](int i) { return cdsMinisterio->field(i).asString(); };
        texto += QLatin1Char('\'') + core::SomenteNumeros(coluna(0)) + QLatin1String("';");
        texto += campoCsv(core::RemoveAcentos(coluna(1))) + QLatin1Char(';');
        texto += campoCsv(core::RemoveAcentos(coluna(2))) + QLatin1Char(';');
        texto += campoCsv(core::RemoveAcentos(coluna(3))) + QLatin1Char(';');
        texto += campoCsv(coluna(4)) + QLatin1String(";\r\n");
    }
    // Written beside the old file and put in its place only when complete.
    QSaveFile arquivo(QDir(pasta).filePath(QStringLiteral("TAXISTAS.csv")));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(fw::win1252::encodeLossy(texto)) < 0 || !arquivo.commit()) {
        if (erro) *erro = arquivo.errorString();
        arquivo.cancelWriting();
        return false;
    }
    return true;
}

TFrm_Taxi::TFrm_Taxi(QWidget* owner)
    : FormularioTaxa(owner,
                     core::ComVariante(core::VarianteQuadro::SemPagina,
                                       {.titulo = QString::fromUtf8("Táxi"),
                                        .openingKey = {core::InscricaoSelecionada},
                                        .focusAfterNovo = QStringLiteral("K3"),
                                        .focusAfterAlterar = QStringLiteral("C111J"),
                                        .rowsGrid = true,
                                        .rowsGridColumns = {{QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 70},
                                                            {QStringLiteral("ANO"), QStringLiteral("Ano"), 60},
                                                            {QStringLiteral("D_EMISSAO"), QString::fromUtf8("Data de Emissão"), 110},
                                                            {QStringLiteral("D_VALIDADE"), QString::fromUtf8("Data de Validade"), 110}}}),
                     new TdmTaxi)
{
    setObjectName(QStringLiteral("TFrm_Taxi"));  // the point register and its tests find the window by this name
    auto leitura = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna, int colunas = 1) {
        return addDisplayOnly(QString::fromUtf8(legenda), QLatin1String(nome), QLatin1String(campo), nullptr, linha, coluna, colunas);
    };
    auto data = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna) {
        return add(QString::fromUtf8(legenda), new fw::ui::DBDateEdit(QLatin1String(nome)), QLatin1String(campo), nullptr, linha, coluna);
    };
    leitura("ID Ponto", "DBEdit3", "IDPONTO", 0, 0);
    leitura("Dt.Inicio Ativ.", "DBEdit4", "D_INICIOATIV", 0, 1);
    leitura("Dt.Fim Ativ.", "DBEdit8", "D_FIMATIV", 0, 2);
    leitura("Área Veículo M2", "DBEdit9", "N_AREA_OCUPACAO", 0, 3);
    leitura("Táxi Tipo", "DBEdit10", "IDTAXITIPO", 0, 4);
    leitura("Endereço Fiscal", "DBEdit11", "ENDERECOFISCAL", 2, 0, 5);
    leitura("Cód.Contribuinte", "DBEdit12", "I_IDCONTRIBUINTE", 4, 0);
    leitura("Contribuinte", "DBEdit13", "CONTRIBUINTE", 4, 1, 4);
    add(QStringLiteral("Parcela"), new DBEdit(QStringLiteral("K3")), QStringLiteral("PARCELA"), nullptr, 6, 0);
    add(QStringLiteral("Ano"), new DBEdit(QStringLiteral("K2")), QStringLiteral("ANO"), nullptr, 6, 1);
    data("Data de Emissão", "C111J", "D_EMISSAO", 6, 2);
    data("Data de Validade", "C112J", "D_VALIDADE", 6, 3);
    leitura("Taxa de Ocupação", "DBEdit14", "N_OCUPACAO", 8, 0);
    leitura("Código :", "DBEdit15", "IDRECEITAOCUPACAO", 8, 1);
    leitura("Receita Contábil :", "DBEdit16", "RECEITAOCUPACAO", 8, 2, 3);
    leitura("ISSQN", "DBEdit17", "N_ISSQN", 10, 0);
    leitura("Código :", "DBEdit18", "IDRECEITAISSQN", 10, 1);
    leitura("Receita Contábil :", "DBEdit19", "RECEITAISSQN", 10, 2, 3);
    leitura("Valor Táxi", "DBEdit20", "N_VALOR", 12, 0);
    const struct {
        const char *nome, *legenda, *coluna;
        QColor cor;
    } taxas[] = {{"C500J", "Taxa Expediente", "N_TEXPEDIENTE", Qt::red},
                 {"C600J", "Multa", "N_MULTA", Qt::red},
                 {"C700J", "Juros", "N_JUROS", Qt::red},
                 {"C800J", "Desconto", "N_DESCONTO", QColor(0, 128, 0)}};
    for (int i = 0; i < 4; ++i) {
        auto* edit = add(QString::fromUtf8(taxas[i].legenda), new fw::ui::DBCalcEdit(QLatin1String(taxas[i].nome)),
                         QLatin1String(taxas[i].coluna), nullptr, 12, i + 1);
        for (QLabel* rotulo : findChildren<QLabel*>())
            if (rotulo->buddy() == edit) rotulo->setStyleSheet(QStringLiteral("color: %1").arg(taxas[i].cor.name()));
    }
    leitura("Valor Final", "oiii2", "N_VALORFINAL", 14, 0);
    data("Data Vencimento", "C11J", "D_VENCIMENTO", 14, 1);
    leitura("Data Liberação", "oiiiii3", "D_LIBERACAO", 14, 2);
    leitura("Pagamento", "oiii4", "N_PAGAMENTO", 14, 3);
    leitura("Data Pagamento", "oiiiii5", "D_PAGAMENTO", 14, 4);

    const QList<QPair<QString, core::ValorDaLinha>> chave{{QStringLiteral("UM"), core::Coluna(QStringLiteral("IDPONTO"))},
                                                          {QStringLiteral("DOIS"), core::Coluna(QStringLiteral("PARCELA"))},
                                                          {QStringLiteral("TRES"), core::Coluna(QStringLiteral("ANO"))}};
    core::MenuCobranca menu = core::MenuDaCobranca(cobranca());
    menu.itens[0].impressao.recusaPago = QString::fromUtf8("Atenção, procedimento cancelado, documento já foi baixado.");
    menu.itens.prepend(core::Impressao(QString::fromUtf8("Alvará de Licença para Táxi"),
                                       {.relatorio = QStringLiteral("TFrm_Documento4"), .parametros = chave}));
    menu.itens << core::Separador() << core::Inerte(QString::fromUtf8("CSV - TAXISTAS Auxílio"));
    menu.multaJuros = {.base = {QStringLiteral("N_VALOR")}, .recusaSilenciosa = true};
    Acoes = new core::AcoesCobranca(*this, std::move(menu));
    connect(Acoes->item(QString::fromUtf8("CSV - TAXISTAS Auxílio")), &QAction::triggered, this, &TFrm_Taxi::AXISTASAuxlio1Click);
}

void TFrm_Taxi::afterNovo()
{
    ClientDataset& row = *cdsDados();
    row[QStringLiteral("IDPONTO")] = core::InscricaoSelecionada;
    FormularioTaxa::afterNovo();  // the office fee in force today prices the row with the point in place
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
}

void TFrm_Taxi::AXISTASAuxlio1Click()
{
    QString erro;
    if (!dm()->gravaTaxistas(core::DiretorioSistema, &erro))
        return fw::Messages::inform(QString::fromUtf8("Atenção, procedimento cancelado!\nO arquivo TAXISTAS.csv não foi gravado: ") + erro);
    fw::Messages::inform(QString::fromUtf8("Procedimento concluído com sucesso!"));
}

FISCORA_REGISTER_WINDOW(TFrm_Taxi)
