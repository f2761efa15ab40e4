#include "core/charges/FormularioTaxa.h"
#include "core/Globals.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/ui/Messages.h"
#include <QLabel>

using fw::data::ClientDataset;
using fw::data::Field;
using fw::ui::DBEdit;

namespace core {
namespace {

const char* const kDigitados[] = {"N_VALOR", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO"};
const char* const kValores[] = {"N_VALOR",   "N_TEXPEDIENTE", "N_MULTA",    "N_JUROS",
                                "N_DESCONTO", "N_VALORFINAL",  "N_PAGAMENTO"};

fw::forms::RecordModuleSettings configuracao(const CobrancaTaxa& c, fw::forms::RecordModuleSettings s)
{
    s.table = c.Tabela;
    s.keys = c.Chaves;
    s.newKey = c.Numero;
    for (const char* coluna : kValores) s.formats.insert(QLatin1String(coluna), QStringLiteral("###,###,##0.00"));
    return s;
}

QVariant dinheiro(const fw::Decimal& valor) { return QVariant::fromValue(valor); }

}  // namespace

ModuloTaxa::ModuloTaxa(const CobrancaTaxa& cobranca, fw::forms::RecordModuleSettings settings, QObject* parent)
    : ModuloCobranca(configuracao(cobranca, std::move(settings)), cobranca.Documento, parent), cobranca_(cobranca)
{
}

void ModuloTaxa::defaults(ClientDataset& row)
{
    if (row.findField(QStringLiteral("ANO"))) row[QStringLiteral("ANO")] = AnoTrabalho;
    for (const char* coluna : kValores) row[QLatin1String(coluna)] = dinheiro(fw::Decimal());
}

void ModuloTaxa::declareFields(ClientDataset& row)
{
    for (const char* coluna : kDigitados)
        row[QLatin1String(coluna)].onChange = [this](Field&) { cdsDadosN_VALORChange(); };
}

void ModuloTaxa::cdsDadosN_VALORChange()
{
    ClientDataset& row = *cdsDados;
    const auto v = [&](const char* coluna) { return row.field(QLatin1String(coluna)).asDecimal(); };
    row[QStringLiteral("N_VALORFINAL")] =
        dinheiro(v("N_TEXPEDIENTE") + v("N_VALOR") + v("N_MULTA") + v("N_JUROS") - v("N_DESCONTO"));
}

FormularioTaxa::FormularioTaxa(QWidget* owner, fw::forms::RecordFormSettings settings, ModuloTaxa* modulo)
    : RecordForm(owner, std::move(settings), modulo)
{
}

QList<QWidget*> FormularioTaxa::adicionaValores(int linha, bool valorCalculado)
{
    QList<QWidget*> paradas;
    if (valorCalculado)
        addDisplayOnly(QStringLiteral("Valor"), QStringLiteral("fdsfds"), QStringLiteral("N_VALOR"), nullptr, linha, 0);
    else
        paradas << add(QStringLiteral("Valor"), new DBEdit(QStringLiteral("c100")), QStringLiteral("N_VALOR"), nullptr, linha, 0);
    const struct {
        const char *nome, *legenda, *coluna;
        QColor cor;
    } taxas[] = {{"C500J", "Taxa Expediente", "N_TEXPEDIENTE", Qt::red},
                 {"C600J", "Multa", "N_MULTA", Qt::red},
                 {"C700J", "Juros", "N_JUROS", Qt::red},
                 {"C800J", "Desconto", "N_DESCONTO", QColor(0, 128, 0)}};
    for (int i = 0; i < 4; ++i) {
        auto* edit = add(QString::fromUtf8(taxas[i].legenda), new DBEdit(QLatin1String(taxas[i].nome)),
                         QLatin1String(taxas[i].coluna), nullptr, linha, i + 1);
        for (QLabel* rotulo : findChildren<QLabel*>())
            if (rotulo->buddy() == edit)
                rotulo->setStyleSheet(QStringLiteral("color: %1").arg(taxas[i].cor.name()));
        paradas << edit;
    }
    addDisplayOnly(QStringLiteral("Valor Final"), QStringLiteral("oiii2"), QStringLiteral("N_VALORFINAL"), nullptr, linha, 5);
    paradas << add(QStringLiteral("Data Vencimento"), new fw::ui::DBDateEdit(QStringLiteral("C50J")),
                   QStringLiteral("D_VENCIMENTO"), nullptr, linha + 2, 0);
    addDisplayOnly(QStringLiteral("Data Liberação"), QStringLiteral("oiiiii3"), QStringLiteral("D_LIBERACAO"), nullptr, linha + 2, 1);
    addDisplayOnly(QStringLiteral("Pagamento"), QStringLiteral("oiii4"), QStringLiteral("N_PAGAMENTO"), nullptr, linha + 2, 2);
    addDisplayOnly(QStringLiteral("Data Pagamento"), QStringLiteral("oiiiii5"), QStringLiteral("D_PAGAMENTO"), nullptr, linha + 2, 3);
    return paradas;
}

void FormularioTaxa::declaraAcoes(const QList<ItemCobranca>& extras, PosicaoExtras posicao)
{
    MenuCobranca menu = MenuDaCobranca(cobranca());
    const qsizetype inicio = posicao == PosicaoExtras::Primeiro ? 0 : 1;
    for (qsizetype i = 0; i < extras.size(); ++i) menu.itens.insert(inicio + i, extras[i]);
    Acoes = new AcoesCobranca(*this, std::move(menu));
}

void FormularioTaxa::afterNovo()
{
    if (cobranca().TaxaExpedienteNoNovo)
        cdsDados()->field(QStringLiteral("N_TEXPEDIENTE")).setValue(QVariant::fromValue(TaxaExpedienteVigente()));
}

bool FormularioTaxa::formChecks() { return checksProprios() && ConfereValorFinalEVencimento(*cdsDados()); }

}  // namespace core
