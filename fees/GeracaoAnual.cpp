#include "fees/GeracaoAnual.h"
#include "core/EdicaoDialogo.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/charges/CobrancasTaxas.h"
#include "core/charges/CodigosGemeos.h"
#include "core/charges/DescritorTLF.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/ValoresVigentes.h"
#include "core/runs/BatchRun.h"
#include "core/runs/EnvioEmBlocos.h"
#include "fees/RegraTaxi.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Connection.h"
#include "framework/data/SqlValues.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "schema/SchemaBuilder.h"
#include "framework/ui/DateEdit.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace fees {
namespace {

// What the generation and the removal need to know of one tribute's charge table.
struct Tributo {
    QString tabela;
    QString devedor;   // the debtor's key column
    QString anual;     // PARCELA, or DOCUMENTO for the lots
    QString nome;      // how a clerk names the debtor in the counts
    core::DescritorCobranca descritor;
};

Tributo tributo(TributoAnual qual)
{
    Tributo t;
    switch (qual) {
    case TributoAnual::TLF:
        t = {QStringLiteral("TLF"), QStringLiteral("IDINSCRICAO"), QStringLiteral("PARCELA"), QStringLiteral("Inscrição"),
             core::DescritorTLF()};
        break;
    case TributoAnual::Taxi:
        t = {QStringLiteral("TAXI"), QStringLiteral("IDPONTO"), QStringLiteral("PARCELA"), QStringLiteral("Ponto"),
             core::Taxi.Documento};
        break;
    case TributoAnual::Cemiterio:
        t = {QStringLiteral("LOTESTAXAS"), QStringLiteral("IDLOTE"), QStringLiteral("DOCUMENTO"), QStringLiteral("Lote"),
             core::LotesTaxas.Documento};
        break;
    }
    t.descritor.Tabela = t.tabela;
    t.descritor.ColunasChave = {t.devedor, t.anual, QStringLiteral("ANO")};
    return t;
}

QString valorAnual(TributoAnual qual, const QString& ano)
{
    return qual == TributoAnual::Cemiterio ? QStringLiteral("00") + ano : QStringLiteral("00");
}

QString consultaDevedores(TributoAnual qual)
{
    switch (qual) {
    case TributoAnual::TLF:
        return QStringLiteral("SELECT A.IDINSCRICAO, A.NIVEL1 FROM TLF_INSCRICAO A "
                              "WHERE A.D_FIMATIVIDADES IS NULL AND A.ISENTO <> 'S' ORDER BY A.IDINSCRICAO");
    case TributoAnual::Taxi:
        return QStringLiteral("SELECT A.IDPONTO, A.IDTAXITIPO, B.N_AREA_OCUPACAO FROM TAXI_PONTOS A "
                              "LEFT JOIN VEICULOS B ON A.IDVEICULO = B.IDVEICULO "
                              "WHERE A.D_FIMATIV IS NULL ORDER BY A.IDPONTO");
    case TributoAnual::Cemiterio:
        return QStringLiteral("SELECT A.IDLOTE FROM LOTES A WHERE A.ISENTO <> 'ISENTO' AND A.ISENTO <> 'IMUNE' "
                              "AND A.ISENTO <> 'NULO' ORDER BY A.IDLOTE");
    }
    return {};
}

QVariant dinheiro(const fw::Decimal& valor) { return QVariant::fromValue(valor); }

QString motivoDaRecusa(const QString& mensagem)
{
    QString motivo = mensagem;
    motivo.remove(QRegularExpression(QStringLiteral("^Atenção, procedimento cancelado!\\s*")));
    return motivo.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The year's prices, each read once per item, type or year.
class Precos {
public:
    Precos(fw::data::Connection& conexao, const QString& ano) : conexao_(conexao), ano_(ano) {}

    fw::Decimal tlf(const QString& item)
    {
        if (!tlf_.contains(item))
            tlf_.insert(item, fw::data::decimalValue(
                                  conexao_.scalar(
                                      QStringLiteral("SELECT X.N_VALOR FROM CALCULO_TLF X WHERE X.ITEM = :ITEM AND X.ANO = :ANO"),
                                      {{QStringLiteral("ITEM"), item}, {QStringLiteral("ANO"), ano_}}),
                                  2));
        return tlf_.value(item);
    }
    // ISS and the occupation rate of the taxi type.
    std::pair<fw::Decimal, fw::Decimal> taxi(const QString& tipo)
    {
        if (!taxi_.contains(tipo)) {
            fw::data::Cursor q = fw::data::detail::prepare(
                conexao_,
                QStringLiteral("SELECT X.N_VALORISS, X.N_PERCENTUAL FROM CALCULO_TAXI X WHERE X.ANO = :ANO AND X.IDTAXITIPO = :TIPO"),
                {{QStringLiteral("ANO"), ano_}, {QStringLiteral("TIPO"), tipo}});
            conexao_.run(q);
            std::pair<fw::Decimal, fw::Decimal> precos;
            if (q.next()) precos = {fw::data::decimalValue(q.value(0), 2), fw::data::decimalValue(q.value(1), 2)};
            taxi_.insert(tipo, precos);
        }
        return taxi_.value(tipo);
    }
    fw::Decimal taxaAnualLote()
    {
        if (!lote_)
            lote_ = fw::data::decimalValue(
                conexao_.scalar(QStringLiteral("SELECT X.N_TAXAANUAL FROM CALCULO_CEMITERIO X WHERE X.ANO = :ANO"),
                                {{QStringLiteral("ANO"), ano_}}),
                2);
        return *lote_;
    }

private:
    fw::data::Connection& conexao_;
    QString ano_;
    QHash<QString, fw::Decimal> tlf_;
    QHash<QString, std::pair<fw::Decimal, fw::Decimal>> taxi_;
    std::optional<fw::Decimal> lote_;
};

using Tipo = core::CampoBloco::Tipo;

// Every column a yearly charge row of the tribute may fill, at the width of its table, in the order they are sent.
QList<core::CampoBloco> camposDaCobranca(const Tributo& t, TributoAnual qual)
{
    QList<core::CampoBloco> campos{{t.devedor, Tipo::Texto, qual == TributoAnual::Cemiterio ? 11 : 6},
                                   {t.anual, Tipo::Texto, qual == TributoAnual::Cemiterio ? 6 : 2},
                                   {QStringLiteral("ANO"), Tipo::Texto, 4},
                                   {QStringLiteral("DIGITADO"), Tipo::Texto, 100},
                                   {QStringLiteral("D_EMISSAO"), Tipo::Data},
                                   {QStringLiteral("D_VENCIMENTO"), Tipo::Data}};
    if (qual != TributoAnual::Cemiterio) campos.append({QStringLiteral("D_VALIDADE"), Tipo::Data});
    for (const char* valor : {"N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_PAGAMENTO", "N_VALOR", "N_DESCONTO", "N_VALORFINAL"})
        campos.append({QLatin1String(valor), Tipo::Numero});
    if (qual == TributoAnual::Taxi) {
        campos.append({QStringLiteral("N_ISSQN"), Tipo::Numero});
        campos.append({QStringLiteral("N_OCUPACAO"), Tipo::Numero});
        campos.append({QStringLiteral("IDRECEITAOCUPACAO"), Tipo::Texto, 16});
        campos.append({QStringLiteral("IDRECEITAISSQN"), Tipo::Texto, 16});
    } else {
        campos.append({QStringLiteral("IDRECEITA"), Tipo::Texto, 16});
    }
    const std::pair<const char*, int> banco[] = {{"BB_NOSSONUM", 20}, {"BB_CBARRAS", 44},  {"BB_CBARRASN", 56},
                                                 {"BB_ASC", 24},      {"BRADESCO_06", 17}, {"BRADESCO_07", 25},
                                                 {"BRADESCO_11", 11}, {"BRADESCO_12", 1}};
    for (const auto& [coluna, largura] : banco) campos.append({QLatin1String(coluna), Tipo::Texto, largura});
    return campos;
}

QString insercao(const Tributo& t, const QList<core::CampoBloco>& campos)
{
    QStringList colunas, valores;
    for (const core::CampoBloco& campo : campos) {
        colunas << campo.nome;
        valores << QLatin1Char(':') + campo.nome;
    }
    return QStringLiteral("    INSERT INTO %1 (%2)\n      VALUES (%3);\n    R = 1;")
        .arg(t.tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

QSet<QString> devedoresComCobranca(fw::data::Connection& conexao, const Tributo& t, const QString& ano, const QString& anual)
{
    fw::data::Cursor q = fw::data::detail::prepare(
        conexao, QStringLiteral("SELECT A.%1 FROM %2 A WHERE A.ANO = :ANO AND A.%3 = :ANUAL").arg(t.devedor, t.tabela, t.anual),
        {{QStringLiteral("ANO"), ano}, {QStringLiteral("ANUAL"), anual}});
    conexao.run(q);
    QSet<QString> chaves;
    while (q.next()) chaves.insert(q.value(0).toString());
    return chaves;
}

const QRegularExpression kChaveLote(QStringLiteral("^\\d{2}\\.\\d{3}\\.\\d{4}$"));

}  // namespace

int DevedoresAnuais(fw::data::Connection& conexao, TributoAnual qual)
{
    fw::data::Cursor q = fw::data::detail::prepare(conexao, consultaDevedores(qual), {});
    conexao.run(q);
    int n = 0;
    while (q.next()) ++n;
    return n;
}

void GeraCobrancasAnuais(core::BatchRun& execucao, const PedidoGeracaoAnual& pedido)
{
    fw::data::Connection& conexao = execucao.connection();
    const Tributo t = tributo(pedido.tributo);
    const QString anual = valorAnual(pedido.tributo, pedido.ano);
    const QSet<QString> existentes = devedoresComCobranca(conexao, t, pedido.ano, anual);
    const fw::Decimal taxaExpediente = schema::valueInForce(conexao, QStringLiteral("TEXPEDIENTE"), QStringLiteral("N_VALOR"), pedido.hoje);
    const QString digitado = core::CPFUsuario + QStringLiteral(" - ") + core::NomeUsuario;
    Precos precos(conexao, pedido.ano);
    core::GuardaCodigosGemeos guarda(conexao, t.descritor);
    guarda.carregaAbertos();

    fw::data::Cursor devedores = fw::data::detail::prepare(conexao, consultaDevedores(pedido.tributo), {});
    conexao.run(devedores);
    struct Devedor {
        QString chave;
        QString item;
        QVariant area;
    };
    const QList<core::CampoBloco> campos = camposDaCobranca(t, pedido.tributo);
    core::EnvioEmBlocos envio(conexao, execucao, campos, insercao(t, campos), [&](int, int) {
        // The rows come back in the order they passed the guard: from now on the table answers for their codes.
        guarda.escrita();
        execucao.done();
    });

    // The debtors are read as the run goes, so that its memory does not grow with them.
    while (devedores.next()) {
        const Devedor devedor{devedores.value(0).toString(), devedores.value(1).toString(), devedores.value(2)};
        const QString nome = QStringLiteral("%1 %2").arg(t.nome, devedor.chave);
        execucao.row(nome);
        if (existentes.contains(devedor.chave)) {
            execucao.alreadyThere();
            execucao.advance();
            continue;
        }
        QVariantMap linha{{t.devedor, devedor.chave},
                          {t.anual, anual},
                          {QStringLiteral("ANO"), pedido.ano},
                          {QStringLiteral("DIGITADO"), digitado},
                          {QStringLiteral("D_EMISSAO"), pedido.hoje},
                          {QStringLiteral("D_VENCIMENTO"), pedido.vencimento},
                          {QStringLiteral("N_TEXPEDIENTE"), dinheiro(taxaExpediente)},
                          {QStringLiteral("N_MULTA"), dinheiro({})},
                          {QStringLiteral("N_JUROS"), dinheiro({})},
                          {QStringLiteral("N_PAGAMENTO"), dinheiro({})}};
        fw::Decimal valor, desconto;
        switch (pedido.tributo) {
        case TributoAnual::TLF:
            valor = precos.tlf(devedor.item);
            if (valor > fw::Decimal()) desconto = (valor * pedido.desconto / fw::Decimal::fromCents(10000)).rounded(2);
            linha.insert(QStringLiteral("IDRECEITA"), core::ReceitaTLF);
            break;
        case TributoAnual::Taxi: {
            const auto [iss, percentual] = precos.taxi(devedor.item);
            const fw::Decimal ocupacao = OcupacaoTaxi(pedido.ano, percentual, fw::data::decimalValue(devedor.area, 2));
            valor = iss + ocupacao;
            linha.insert(QStringLiteral("N_ISSQN"), dinheiro(iss));
            linha.insert(QStringLiteral("N_OCUPACAO"), dinheiro(ocupacao));
            linha.insert(QStringLiteral("IDRECEITAOCUPACAO"), core::ReceitaFeira);
            linha.insert(QStringLiteral("IDRECEITAISSQN"), core::ReceitaISSQN);
            break;
        }
        case TributoAnual::Cemiterio:
            valor = precos.taxaAnualLote();
            linha.insert(QStringLiteral("IDRECEITA"), core::ReceitaCemiterio);
            break;
        }
        if (pedido.tributo != TributoAnual::Cemiterio)
            linha.insert(QStringLiteral("D_VALIDADE"), QDate(pedido.ano.toInt(), 12, 31));
        const fw::Decimal valorFinal = valor + taxaExpediente - desconto;
        linha.insert(QStringLiteral("N_VALOR"), dinheiro(valor));
        linha.insert(QStringLiteral("N_DESCONTO"), dinheiro(desconto));
        linha.insert(QStringLiteral("N_VALORFINAL"), dinheiro(valorFinal));

        if (pedido.tributo == TributoAnual::Cemiterio && !kChaveLote.match(devedor.chave).hasMatch()) {
            execucao.refuse(QStringLiteral("inscrição do lote fora do formato ##.###.####"));
            execucao.advance();
            continue;
        }
        if (valorFinal <= fw::Decimal()) {
            execucao.refuse(QStringLiteral("valor final zerado ou negativo"));
            execucao.advance();
            continue;
        }
        core::DocumentoGerado documento;
        try {
            documento = core::DocumentoDaLinha(t.descritor, [&](const QString& coluna) { return linha.value(coluna); });
            guarda.confere({devedor.chave, anual, pedido.ano}, documento);
        } catch (const fw::Error& recusa) {
            execucao.refuse(motivoDaRecusa(recusa.message()));
            execucao.advance();
            continue;
        }
        for (const auto& [coluna, texto] : documento.colunas()) linha.insert(coluna, texto);
        QVariantList valores;
        for (const core::CampoBloco& campo : campos) {
            const QVariant valor = linha.value(campo.nome);
            // A column the row leaves out, or an empty code the bank's builder did not fill, is written as NULL.
            valores << (valor.typeId() == QMetaType::QString && valor.toString().isNull() ? QVariant() : valor);
        }
        envio.adiciona(0, nome, valores);
        execucao.advance();
    }
    envio.conclui();
}

QList<QStringList> CobrancasAnuaisAbertas(fw::data::Connection& conexao, TributoAnual qual, const QString& ano)
{
    const Tributo t = tributo(qual);
    fw::data::Cursor q = fw::data::detail::prepare(
        conexao,
        QStringLiteral("SELECT A.%1, A.%2, A.ANO FROM %3 A WHERE A.D_PAGAMENTO IS NULL AND A.%2 = :ANUAL AND A.ANO = :ANO "
                       "ORDER BY A.%1")
            .arg(t.devedor, t.anual, t.tabela),
        {{QStringLiteral("ANUAL"), valorAnual(qual, ano)}, {QStringLiteral("ANO"), ano}});
    conexao.run(q);
    QList<QStringList> chaves;
    while (q.next()) chaves.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return chaves;
}

void ExcluiCobrancasAnuais(core::BatchRun& execucao, TributoAnual qual, const QString&, const QList<QStringList>& chaves)
{
    const Tributo t = tributo(qual);
    const auto nome = [&](const QStringList& chave) {
        return QStringLiteral("%1 %2, %3/%4").arg(t.nome, chave[0], chave[1], chave[2]);
    };
    const QList<core::CampoBloco> campos = camposDaCobranca(t, qual);
    core::EnvioEmBlocos envio(
        execucao.connection(), execucao, {campos[0], campos[1], campos[2]},
        QStringLiteral("    DELETE FROM %1 WHERE %2 = :%2 AND %3 = :%3 AND ANO = :ANO AND D_PAGAMENTO IS NULL;\n"
                       "    R = ROW_COUNT;")
            .arg(t.tabela, t.devedor, t.anual),
        [&](int linha, int apagadas) {
            if (apagadas > 0) return execucao.done();
            execucao.row(nome(chaves[linha]));
            execucao.refuse(QStringLiteral("pago ou excluído por outra estação"));
        });
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        execucao.row(nome(chaves[i]));
        envio.adiciona(int(i), nome(chaves[i]), {chaves[i][0], chaves[i][1], chaves[i][2]});
        execucao.advance();
    }
    envio.conclui();
}

}  // namespace fees

// ---- the window

namespace {

const QString kValorInvalido = QStringLiteral("Atenção, esse valor não é válido!");
const QString kConcluido = QStringLiteral("Procedimento concluído com sucesso!");
constexpr int kRecusasListadas = 20;

QString recusas(const core::BatchCounts& n)
{
    if (n.refusals.isEmpty()) return {};
    return QStringLiteral("\r\r") + core::listedRows(n.refusals, n.refused, kRecusasListadas).join(QLatin1Char('\r'));
}

}  // namespace

TFrm_Geracao::TFrm_Geracao(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_Geracao"));
    setWindowTitle(QStringLiteral("Geração"));
    resize(1240, 600);
    auto edit = [&](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        core::PintaCampo(e, core::CorCampoEditavel);
        return e;
    };
    iAno = edit(QStringLiteral("iAno"));
    iAno->setMaxLength(4);
    core::InstalaFiltroTeclaNumero(iAno);
    dData = new fw::ui::DateEdit(QStringLiteral("dData"), this);
    LData = new QLabel(QStringLiteral("Dt.Vencimento :"), this);
    LData->setObjectName(QStringLiteral("LData"));
    LData->setBuddy(dData);
    PDesconto = edit(QStringLiteral("PDesconto"));
    PDesconto->setText(QStringLiteral("0"));
    LDesconto = new QLabel(QStringLiteral("% Desconto"), this);
    LDesconto->setObjectName(QStringLiteral("LDesconto"));
    LDesconto->setVisible(false);
    PDesconto->setVisible(false);
    QualTributo = new QLineEdit(this);
    QualTributo->setObjectName(QStringLiteral("QualTributo"));
    QualTributo->setVisible(false);
    GerarOuExcluir = new QLineEdit(this);
    GerarOuExcluir->setObjectName(QStringLiteral("GerarOuExcluir"));
    GerarOuExcluir->setVisible(false);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    Botao_Salvar = new QPushButton(this);
    Botao_Salvar->setObjectName(QStringLiteral("Botao_Salvar"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));

    core::TdmPrincipal* dm = core::dmPrincipal();
    sqlGTLF = new fw::data::Query(dm ? dm->KDConnection : nullptr, this);
    sqlGTLF->setObjectName(QStringLiteral("sqlGTLF"));
    sqlGTLF->setSql(QStringLiteral(
        "SELECT A.IDINSCRICAO, A.PARCELA, A.ANO, A.N_VALOR, A.N_TEXPEDIENTE, A.N_DESCONTO, A.N_VALORFINAL, "
        "A.D_VENCIMENTO, A.D_PAGAMENTO, A.BB_NOSSONUM, A.BB_CBARRASN FROM TLF A "
        "WHERE A.ANO = :ANO AND A.PARCELA = '00' ORDER BY A.IDINSCRICAO"));
    dspGTLF = new fw::data::Provider(sqlGTLF, this);
    dspGTLF->setObjectName(QStringLiteral("dspGTLF"));
    cdsGTLF = new fw::data::ClientDataset(dspGTLF, this);
    cdsGTLF->setObjectName(QStringLiteral("cdsGTLF"));
    for (const char* valor : {"N_VALOR", "N_TEXPEDIENTE", "N_DESCONTO", "N_VALORFINAL"})
        cdsGTLF->declareField(QLatin1String(valor)).setDisplayFormat(QStringLiteral("#,##0.00"));
    DBGrid1 = new fw::ui::DBGrid(QStringLiteral("DBGrid1"), new fw::data::ClientDataset(this), this);
    DBGrid2 = new fw::ui::DBGrid(QStringLiteral("DBGrid2"), cdsGTLF, this);
    DBGrid2->setColumns({{QStringLiteral("IDINSCRICAO"), QStringLiteral("Inscrição")},
                         {QStringLiteral("PARCELA"), QStringLiteral("Parcela")},
                         {QStringLiteral("ANO"), QStringLiteral("Ano")},
                         {QStringLiteral("N_VALOR"), QStringLiteral("Valor")},
                         {QStringLiteral("N_TEXPEDIENTE"), QStringLiteral("T.Expediente")},
                         {QStringLiteral("N_DESCONTO"), QStringLiteral("Desconto")},
                         {QStringLiteral("N_VALORFINAL"), QStringLiteral("Valor Final")},
                         {QStringLiteral("D_VENCIMENTO"), QStringLiteral("Vencimento")},
                         {QStringLiteral("D_PAGAMENTO"), QStringLiteral("Pagamento")},
                         {QStringLiteral("BB_NOSSONUM"), QStringLiteral("Nosso Número")},
                         {QStringLiteral("BB_CBARRASN"), QStringLiteral("Linha Digitável")}});
    DBGrid3 = new fw::ui::DBGrid(QStringLiteral("DBGrid3"), new fw::data::ClientDataset(this), this);
    for (fw::ui::DBGrid* vazia : {DBGrid1, DBGrid3}) vazia->setFocusPolicy(Qt::NoFocus);

    iAno->setFixedWidth(70);
    dData->setFixedWidth(130);
    PDesconto->setFixedWidth(70);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Ano :"), iAno);
    campos->addRow(LData, dData);
    campos->addRow(LDesconto, PDesconto);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(Botao_Salvar);
    botoes->addWidget(Botao_Fechar);
    botoes->addStretch();
    auto* topo = new QHBoxLayout;
    topo->addLayout(campos);
    topo->addStretch();
    topo->addLayout(botoes);
    auto* grades = new QHBoxLayout;
    grades->addWidget(DBGrid1, 1);
    grades->addWidget(DBGrid2, 8);
    grades->addWidget(DBGrid3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(Gauge1);
    layout->addLayout(grades, 1);

    connect(Botao_Salvar, &QPushButton::clicked, this, &TFrm_Geracao::Botao_SalvarClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void TFrm_Geracao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_Geracao::FormShow()
{
    dData->setDate(QDate::currentDate());
    iAno->setText(core::AnoTrabalho);
}

void TFrm_Geracao::mostraTLF(const QString& ano)
{
    cdsGTLF->close();
    cdsGTLF->setParam(QStringLiteral("ANO"), ano);
    cdsGTLF->open();
}

bool TFrm_Geracao::recusa(QWidget* campo)
{
    fw::Messages::inform(kValorInvalido);
    campo->setFocus();
    return false;
}

void TFrm_Geracao::Botao_SalvarClick()
{
    const int qual = QualTributo->text().toInt();
    const QString modo = GerarOuExcluir->text();
    if (qual < 1 || qual > 3 || (modo != QLatin1String("G") && modo != QLatin1String("E"))) {
        fw::Messages::inform(kConcluido);
        return;
    }
    if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(iAno->text()).hasMatch()) {
        recusa(iAno);
        return;
    }
    if (modo == QLatin1String("G")) gera(fees::TributoAnual(qual));
    else exclui(fees::TributoAnual(qual));
}

void TFrm_Geracao::gera(fees::TributoAnual tributo)
{
    if (!dData->confirm()) return;
    fees::PedidoGeracaoAnual pedido{.tributo = tributo, .ano = iAno->text(), .vencimento = dData->date()};
    if (tributo == fees::TributoAnual::TLF) {
        const std::optional<fw::Decimal> desconto = fw::Decimal::parse(PDesconto->text().trimmed());
        if (!desconto || *desconto < fw::Decimal() || *desconto > fw::Decimal::fromCents(10000)) {
            recusa(PDesconto);
            return;
        }
        pedido.desconto = *desconto;
    }
    fw::data::Connection& conexao = *core::dmPrincipal()->KDConnection;
    core::BatchRun execucao(this, Gauge1, conexao);
    const bool gravada = execucao.execute(fees::DevedoresAnuais(conexao, tributo),
                                          [&](core::BatchRun& r) { fees::GeraCobrancasAnuais(r, pedido); });
    if (tributo == fees::TributoAnual::TLF && execucao.mayReadAgain()) mostraTLF(pedido.ano);
    if (!gravada) return;
    const core::BatchCounts& n = execucao.counts();
    fw::Messages::inform(kConcluido + QStringLiteral("\r\r%1 cobrança(s) gerada(s) para o ano %2.\r"
                                                     "%3 já existente(s), mantida(s) sem alteração.\r%4 recusada(s).")
                                          .arg(n.done)
                                          .arg(pedido.ano)
                                          .arg(n.alreadyThere)
                                          .arg(n.refused)
                         + recusas(n));
}

void TFrm_Geracao::exclui(fees::TributoAnual tributo)
{
    fw::data::Connection& conexao = *core::dmPrincipal()->KDConnection;
    const QString ano = iAno->text();
    const QList<QStringList> chaves = fees::CobrancasAnuaisAbertas(conexao, tributo, ano);
    if (chaves.isEmpty()) {
        Gauge1->setValue(0);
        fw::Messages::inform(QStringLiteral("Nenhum registro em aberto a excluir no ano %1.").arg(ano));
        return;
    }
    if (!core::BatchRun::confirmDeletion(int(chaves.size()), QStringLiteral("registro(s)"))) return;
    core::BatchRun execucao(this, Gauge1, conexao);
    if (!execucao.execute(int(chaves.size()),
                          [&](core::BatchRun& r) { fees::ExcluiCobrancasAnuais(r, tributo, ano, chaves); }))
        return;
    const core::BatchCounts& n = execucao.counts();
    fw::Messages::inform(kConcluido + QStringLiteral("\r\r%1 registro(s) excluído(s).").arg(n.done)
                         + (n.refused ? QStringLiteral("\r%1 mantido(s): pago(s) ou excluído(s) por outra estação.").arg(n.refused)
                                      : QString()));
}

FISCORA_REGISTER_WINDOW(TFrm_Geracao)
