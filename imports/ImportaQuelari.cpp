#include "imports/ImportaQuelari.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/Error.h"
#include "framework/files/Paths.h"
#include "framework/files/Workbook.h"
#include "imports/FonteTabela.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using imports::Linha;
using imports::Regra;

namespace imports {

int UltimaLinhaQuelari(int folha)
{
    static constexpr int ultimas[] = {672, 368, 688, 112, 64,  128, 450, 496, 160, 336, 112, 288, 416,
                                      816, 224, 36,  128, 464, 240, 288, 48,  64,  176, 320, 80,  112,
                                      464, 392, 32,  32,  208, 32,  80,  752, 112, 64,  80,  256};
    return folha >= 1 && folha <= int(std::size(ultimas)) ? ultimas[folha - 1] : 0;
}

QString NomeQuelari(const QString& celula)
{
    const QString antes = celula.section(QLatin1Char(','), 0, 0);
    return antes.isEmpty() ? celula : antes;
}

QString NumeroQuelari(const QString& celula)
{
    const int virgula = celula.indexOf(QLatin1Char(','));
    return (virgula < 0 ? celula : celula.mid(virgula + 1)).left(10);
}

}  // namespace imports

namespace {

constexpr int kFolhas = 38;
constexpr int kLinhasPorBloco = 16;

// A cell's amount (a fee, an area, a venal value: never negative): a number as shown, a text as a clerk types it, a
// blank cell 0. Anything else (a negative amount, a date, an error, a formula saved without its value, a word)
// throws fw::Error naming the sheet and the cell.
fw::Money quantia(const fw::files::Worksheet& folha, int linha, const char* coluna)
{
    return folha.nonNegativeAmount(linha, QLatin1String(coluna)).rounded(2, fw::Decimal::Rounding::HalfAwayFromZero);
}

// One row per sheet: its number and its street's name (cell B5).
class FonteRuas : public imports::FonteLinhas {
public:
    explicit FonteRuas(std::shared_ptr<fw::files::Workbook> planilha) : planilha_(std::move(planilha)) {}
    void abre() override {}
    QStringList colunas() const override { return {"FOLHA", "LOGRADOURO"}; }
    qint64 passos() override { return kFolhas; }
    qint64 passoAtual() const override { return folha_; }
    bool proxima(QVariantList& valores) override
    {
        if (folha_ >= kFolhas) return false;
        ++folha_;
        valores << folha_ << imports::NomeQuelari(planilha_->sheet(folha_).text(5, QStringLiteral("B")));
        return true;
    }
    QString nomeDoRegistro(qint64 n) const override { return QStringLiteral("planilha %1").arg(n); }

private:
    std::shared_ptr<fw::files::Workbook> planilha_;
    int folha_ = 0;
};

// One row per block of 16 rows whose owner row (4 + 16k) lies within its sheet's last row, numbered across the
// sheets: the owner, the address, the expedient fee, the built area and the venal value, whether the block ends
// within the sheet and whether its address row does. Only the cells within the sheet's last row are read; the
// others are blank texts and null amounts.
class FonteBlocos : public imports::FonteLinhas {
public:
    enum { Numero, Folha, Bloco, Dono, Endereco, Expediente, AreaConstruida, ValorVenal, Inteiro, ComImovel };
    explicit FonteBlocos(std::shared_ptr<fw::files::Workbook> planilha) : planilha_(std::move(planilha)) {}
    void abre() override {}
    QStringList colunas() const override
    {
        return {"NUMERO",         "FOLHA",      "BLOCO",   "DONO",      "ENDERECO", "EXPEDIENTE",
                "AREACONSTRUIDA", "VALORVENAL", "INTEIRO", "COMIMOVEL"};
    }
    qint64 passos() override
    {
        qint64 blocos = 0;
        for (int f = 1; f <= kFolhas; ++f) blocos += (imports::UltimaLinhaQuelari(f) - 4) / kLinhasPorBloco + 1;
        return blocos;
    }
    qint64 passoAtual() const override { return numero_; }
    bool proxima(QVariantList& valores) override
    {
        while (folha_ <= kFolhas && 4 + kLinhasPorBloco * bloco_ > imports::UltimaLinhaQuelari(folha_)) {
            ++folha_;
            bloco_ = 0;
        }
        if (folha_ > kFolhas) return false;
        const fw::files::Worksheet& folha = planilha_->sheet(folha_);
        const int base = kLinhasPorBloco * bloco_, ultima = imports::UltimaLinhaQuelari(folha_);
        // A cell past the sheet's last row is no cell of the register (a totals row below the data, say): not read.
        const auto texto = [&](int linha) { return linha <= ultima ? folha.text(linha, QStringLiteral("B")) : QString(); };
        const auto quantiaAte = [&](int linha, const char* coluna) {
            return linha <= ultima ? QVariant::fromValue(quantia(folha, linha, coluna)) : QVariant();
        };
        valores << ++numero_ << folha_ << bloco_ << texto(4 + base) << texto(5 + base) << quantiaAte(6 + base, "H")
                << quantiaAte(9 + base, "D") << quantiaAte(11 + base, "B") << (11 + base <= ultima) << (5 + base <= ultima);
        ++bloco_;
        return true;
    }
    QString nomeDoRegistro(qint64 n) const override { return QStringLiteral("bloco %1 (planilha %2)").arg(n).arg(folha_); }

private:
    std::shared_ptr<fw::files::Workbook> planilha_;
    int folha_ = 1;
    int bloco_ = 0;
    qint64 numero_ = 0;
};

bool donoVazioNaPrimeiraLinha(const Linha& l)
{
    return l.valor(FonteBlocos::Bloco).toInt() == 0 && imports::NomeQuelari(l.valor(FonteBlocos::Dono).toString()).isEmpty();
}

// A value computed on a block's last row: none for a block its sheet's last row cuts off, whose property keeps
// only the columns its rows filled.
Regra doBlocoInteiro(Regra regra)
{
    return [regra = std::move(regra)](const Linha& l) { return l.valor(FonteBlocos::Inteiro).toBool() ? regra(l) : QVariant(); };
}

fw::Money dinheiro(const Linha& l, int posicao)
{
    return l.valor(posicao).value<fw::Decimal>();
}

fw::Money iptu(const Linha& l)
{
    const fw::Money venal = dinheiro(l, FonteBlocos::ValorVenal);
    return venal > fw::Money() ? core::IPTUPelaAliquota(venal, fw::Decimal(1)) : fw::Money();
}

}  // namespace

TFrm_ImportaQuelari::TFrm_ImportaQuelari(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Importação Quelari")})
{
    setObjectName(QStringLiteral("Frm_ImportaQuelari"));
}

QList<imports::Secao> TFrm_ImportaQuelari::secoes()
{
    using imports::regras::valor;
    namespace legado = imports::legado;
    const QString caminho = fw::files::findPath(core::DiretorioSistema, QStringLiteral("DadosQuelari/IPTU2012.xlsx"));
    std::shared_ptr<fw::files::Workbook> planilha;
    try {
        planilha = std::make_shared<fw::files::Workbook>(caminho);
    } catch (const fw::files::ForeignWorkbook& erro) {
        throw imports::versaoIncompativel(erro);  // a missing or damaged workbook is the frame's to tell
    }
    if (planilha->sheetCount() < kFolhas)
        throw fw::Error(QStringLiteral("A pasta de trabalho %1 tem %2 planilha(s); a importação lê %3.")
                            .arg(QDir::toNativeSeparators(caminho))
                            .arg(planilha->sheetCount())
                            .arg(kFolhas));
    // Every cell the run reads is read once before anything changes: a cell that is no name or no amount is
    // refused here, naming its sheet and cell.
    const auto leTudo = [](imports::FonteLinhas&& fonte) {
        for (QVariantList valores; fonte.proxima(valores); valores.clear()) {}
    };
    leTudo(FonteRuas(planilha));
    leTudo(FonteBlocos(planilha));

    QList<imports::Secao> lista;
    imports::Secao ruas = legado::secao(QStringLiteral("LOGRADOUROS"), {"I_IDLOGRADOURO", "LOGRADOURO", "BAIRRO", "CEP"},
                                        [planilha] { return std::make_unique<FonteRuas>(planilha); });
    ruas.regras["BAIRRO"] = valor(QStringLiteral("CENTRO"));
    ruas.regras["CEP"] = valor(core::CEPPrefeitura);
    lista << ruas;

    const auto blocos = [planilha] { return std::make_unique<FonteBlocos>(planilha); };
    imports::Secao donos = legado::secao(QStringLiteral("CONTRIBUINTES"), {"I_IDCONTRIBUINTE", "CONTRIBUINTE"}, blocos);
    donos.pula = donoVazioNaPrimeiraLinha;  // its number is used up: property n still belongs to taxpayer n
    donos.regras["CONTRIBUINTE"] = [](const Linha& l) {
        return QVariant(imports::NomeQuelari(l.valor(FonteBlocos::Dono).toString()));
    };
    lista << donos;

    imports::Secao casas = legado::secao(QStringLiteral("IMOVEIS"), legado::colunasImovel(), blocos, legado::kLegendaImoveis);
    // A block its sheet's last row cuts off is posted with the columns its rows filled (owner, street, number, fee
    // and area where their rows are read), the others empty; one cut before its address row has no property.
    casas.pula = [](const Linha& l) { return !l.valor(FonteBlocos::ComImovel).toBool(); };
    casas.regras["IDIMOVEL"] = [](const Linha& l) {
        return QVariant(QStringLiteral("0.000.000.0000.") +
                        QString::number(l.valor(FonteBlocos::Numero).toLongLong()).rightJustified(4, QLatin1Char('0')));
    };
    casas.regras["I_IDCONTRIBUINTE"] = [](const Linha& l) {
        return donoVazioNaPrimeiraLinha(l) ? QVariant() : l.valor(FonteBlocos::Numero);
    };
    casas.regras["I_IDLOGRADOURO"] = imports::regras::posicao(FonteBlocos::Folha);
    casas.regras["N_AREATERRENO"] = doBlocoInteiro(valor(0));
    casas.regras["N_AREACONSTRUIDA"] = imports::regras::posicao(FonteBlocos::AreaConstruida);
    casas.regras["N_VVENAL"] = imports::regras::posicao(FonteBlocos::ValorVenal);
    casas.regras["N_ALIQUOTA"] = doBlocoInteiro(valor(1));
    casas.regras["N_IPTU"] = doBlocoInteiro([](const Linha& l) { return QVariant::fromValue(iptu(l)); });
    casas.regras["N_PDESCONTO"] = doBlocoInteiro(valor(0));
    casas.regras["N_VDESCONTO"] = doBlocoInteiro(valor(0));
    casas.regras["N_IPTULIQUIDO"] = casas.regras["N_IPTU"];
    casas.regras["N_TEXPEDIENTE"] = imports::regras::posicao(FonteBlocos::Expediente);
    casas.regras["N_TLIMPEZA"] = doBlocoInteiro(valor(0));
    casas.regras["N_TMELHORIA"] = doBlocoInteiro(valor(0));
    casas.regras["N_TAXAS"] = doBlocoInteiro(imports::regras::posicao(FonteBlocos::Expediente));
    casas.regras["N_IPTUTOTAL"] = doBlocoInteiro([](const Linha& l) {
        return QVariant::fromValue(iptu(l) + dinheiro(l, FonteBlocos::Expediente));
    });
    casas.regras["N_VTERRENO"] = doBlocoInteiro(valor(0));
    casas.regras["N_VEDIFICACAO"] = imports::regras::posicao(FonteBlocos::ValorVenal);
    casas.regras["NUMERO"] = [](const Linha& l) {
        return QVariant(imports::NumeroQuelari(l.valor(FonteBlocos::Endereco).toString()));
    };
    casas.regras["ISENTOIMUNE"] = valor(QStringLiteral("N"));
    casas.regras["NULO"] = valor(QStringLiteral("N"));
    // what a cut block leaves empty stays empty, not 0
    casas.nuloFica = legado::colunasImovel().filter(QRegularExpression(QStringLiteral("^N_")));
    casas.nuloFica << QStringLiteral("I_IDCONTRIBUINTE");
    lista << casas;
    return lista;
}

FISCORA_REGISTER_WINDOW(TFrm_ImportaQuelari)
