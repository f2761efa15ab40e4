#include "agreements/ModuloParcelamento.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "framework/Error.h"

using fw::data::ClientDataset;
using fw::data::Field;

namespace agreements {
namespace {

const QString kFormatoValor = QStringLiteral("###,###,##0.00");

QString listaDevedor(const FamiliaParcelamento& f)
{
    QStringList colunas;
    for (const ColunaDevedor& c : f.ColunasDevedor)
        colunas << (c.expressao.endsWith(QLatin1Char('.') + c.nome) ? c.expressao : c.expressao + QStringLiteral(" AS ") + c.nome);
    return colunas.join(QStringLiteral(",\n  "));
}

QString juncoes(const FamiliaParcelamento& f) { return f.JuncoesDevedor.isEmpty() ? QString() : f.JuncoesDevedor + QLatin1Char('\n'); }

// The header with its debtor's look-ups; every join is a left join, so a header whose debtor is gone still loads.
QString consultaCabecalho(const FamiliaParcelamento& f, const QString& fim)
{
    return QStringLiteral("SELECT\n  A.IDREGISTRO,\n  A.%1,\n  A.DIGITADO,\n  A.ALTERADO,\n  %2\nFROM %3 A\n"
                          "LEFT JOIN %4 B ON B.%1 = A.%1\n%5%6")
        .arg(f.ChaveDevedor, listaDevedor(f), f.TabelaCabecalho, f.CadastroDevedor, juncoes(f), fim);
}

QString consultaDevedor(const FamiliaParcelamento& f)
{
    return QStringLiteral("SELECT\n  %1\nFROM %2 B\n%3WHERE B.%4 = :CHAVE\n")
        .arg(listaDevedor(f), f.CadastroDevedor, juncoes(f), f.ChaveDevedor);
}

QString novoNumero(const FamiliaParcelamento& f)
{
    if (f.OutrosNumeros.isEmpty()) return QStringLiteral("SELECT COALESCE(MAX(IDREGISTRO),'0') FROM %1").arg(f.TabelaCabecalho);
    return QStringLiteral("SELECT MAX(N) FROM (SELECT COALESCE(MAX(IDREGISTRO),'0') AS N FROM %1 UNION ALL %2) X")
        .arg(f.TabelaCabecalho, f.OutrosNumeros);
}

bool usaAnoDaTabelaTLF(const FamiliaParcelamento& f) { return f.JuncoesDevedor.contains(QLatin1String(":ANO")); }

fw::forms::RecordModuleSettings configuracao(const FamiliaParcelamento& f)
{
    return {.table = f.TabelaCabecalho,
            .keys = {{QStringLiteral("IDREGISTRO"), 6}},
            .sqlDados = consultaCabecalho(f, QStringLiteral("WHERE A.IDREGISTRO = :UM\n")),
            .sqlPesquisa = consultaCabecalho(f, QStringLiteral("ORDER BY A.IDREGISTRO\n")),
            .newKeySql = novoNumero(f),
            .keptParams = usaAnoDaTabelaTLF(f) ? QStringList{QStringLiteral("ANO")} : QStringList{},
            .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                        {QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("0000")}},
            .searchFormats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                              {QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("0000")}}};
}

void formataValores(ClientDataset& ds)
{
    for (const QString& nome : ds.fieldNames()) {
        Field& f = ds.field(nome);
        if (nome.startsWith(QLatin1String("N_"))) f.setDisplayFormat(kFormatoValor);
        else if (nome == QLatin1String("I_PARCELAS")) f.setDisplayFormat(QStringLiteral("000"));
        else if (nome == QLatin1String("I_IDCONTRIBUINTE")) f.setDisplayFormat(QStringLiteral("000000"));
    }
}

void reabre(ClientDataset& ds, const QList<std::pair<QString, QVariant>>& parametros)
{
    ds.close();
    ds.fetchParams();
    for (const auto& [nome, valor] : parametros) ds.setParam(nome, valor);
    ds.open();
}

}  // namespace

ModuloParcelamento::ModuloParcelamento(const FamiliaParcelamento& familia, QObject* parent)
    : RecordModule(configuracao(familia), parent), familia_(familia)
{
    const QString colunasTotais = QStringLiteral(
        "IDREGISTRO, %1, ANO, DIGITADO, ALTERADO, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, "
        "I_PARCELAS, D_VENCIMENTO1, D_EMISSAO").arg(familia.ChaveDevedor);
    const QString movidas = familia.ColunasMovidas.join(QStringLiteral(", "));

    Chain totais = addChain(QStringLiteral("Dados2"),
                            QStringLiteral("SELECT %1 FROM %2 WHERE IDREGISTRO = :UM AND %3 = :DOIS")
                                .arg(colunasTotais, familia.TabelaTotais, familia.ChaveDevedor),
                            familia.TabelaTotais, {QStringLiteral("IDREGISTRO"), familia.ChaveDevedor});
    Chain origem = addChain(QStringLiteral("Origem"),
                            QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(movidas, familia.TabelaOrigem, familia.CondicaoOrigem),
                            familia.TabelaOrigem, familia.ChaveOrigem);
    Chain destino = addChain(QStringLiteral("Destino"),
                             QStringLiteral("SELECT %1 FROM %2 WHERE PARCELAMENTO = :UM AND PARCELAMENTOANO = :DOIS")
                                 .arg(movidas, familia.TabelaAParcelar),
                             familia.TabelaAParcelar,
                             QStringList{QStringLiteral("PARCELAMENTO"), QStringLiteral("PARCELAMENTOANO")} + familia.ChaveOrigem);
    Chain parcelas = addChain(QStringLiteral("Parcelas"),
                              QStringLiteral("SELECT %1 FROM %2 WHERE PARCELAMENTO = :UM AND ANO = :DOIS ORDER BY PARCELA")
                                  .arg(ColunasParcela().join(QStringLiteral(", ")), familia.TabelaParcelas),
                              familia.TabelaParcelas, ChaveParcela());
    sqlDados2 = totais.sql, dspDados2 = totais.dsp, cdsDados2 = totais.cds;
    sqlOrigem = origem.sql, dspOrigem = origem.dsp, cdsOrigem = origem.cds;
    sqlDestino = destino.sql, dspDestino = destino.dsp, cdsDestino = destino.cds;
    sqlParcelas = parcelas.sql, dspParcelas = parcelas.dsp, cdsParcelas = parcelas.cds;

    for (ClientDataset* ds : {cdsDados2, cdsOrigem, cdsDestino, cdsParcelas}) ds->onAfterOpen = formataValores;
    cdsDados2->onAfterInsert = [](ClientDataset& row) { row.field(QStringLiteral("D_EMISSAO")).setValue(core::Hoje()); };
    colunasParcelas_ = std::make_unique<core::ColunasCobranca>(*sqlDados->connection(), DescritorParcelas(familia));
    cdsParcelas->onBeforePost = [this](ClientDataset& row) { colunasParcelas_->escreve(row); };
    // An instalment settled or reopened at another workstation since it was read is not written over.
    cdsParcelas->declareField(QStringLiteral("D_PAGAMENTO")).setGuardsUpdates(true);

    if (usaAnoDaTabelaTLF(familia)) cdsDados->setParam(QStringLiteral("ANO"), core::AnoTrabalho);
}

ModuloParcelamento::~ModuloParcelamento() = default;

void ModuloParcelamento::abreTotais(const QString& idRegistro, const QVariant& chaveDevedor)
{
    reabre(*cdsDados2, {{keyParam(0), idRegistro}, {keyParam(1), chaveDevedor}});
}

void ModuloParcelamento::abreOrigem(const QVariant& chaveDevedor, const QString& ano, const QString& anoInicial)
{
    QList<std::pair<QString, QVariant>> parametros{{keyParam(0), chaveDevedor}, {keyParam(1), ano}};
    if (familia_.UsaAnoInicial) parametros.append({keyParam(2), anoInicial});
    reabre(*cdsOrigem, parametros);
}

void ModuloParcelamento::abreDestino(const QString& idRegistro, const QString& ano)
{
    reabre(*cdsDestino, {{keyParam(0), idRegistro}, {keyParam(1), ano}});
}

void ModuloParcelamento::abreParcelas(const QString& idRegistro, const QString& ano)
{
    reabre(*cdsParcelas, {{keyParam(0), idRegistro}, {keyParam(1), ano}});
}

void ModuloParcelamento::carregaCodigosAbertos() { colunasParcelas_->carregaCodigosAbertos(); }

void ModuloParcelamento::declareFields(ClientDataset& row)
{
    row.field(familia_.ChaveDevedor).onChange = [this](Field&) { cdsDadosChaveDevedorChange(); };
}

void ModuloParcelamento::cdsDadosChaveDevedorChange()
{
    Field& chave = cdsDados->field(familia_.ChaveDevedor);
    if (familia_.Forma == FormaChave::SeisDigitos && !chave.isNull()) {
        const QString texto = chave.asString();
        if (texto.size() < familia_.LarguraChave) {
            chave.setValue(texto.rightJustified(familia_.LarguraChave, QLatin1Char('0')));  // runs this handler again
            return;
        }
    }
    QList<QVariant> valores(familia_.ColunasDevedor.size());
    if (!chave.isNull()) {
        cdsBusca->close();
        cdsBusca->setCommandText(consultaDevedor(familia_));
        cdsBusca->setParam(QStringLiteral("CHAVE"), chave.value());
        if (usaAnoDaTabelaTLF(familia_)) cdsBusca->setParam(QStringLiteral("ANO"), core::AnoTrabalho);
        cdsBusca->open();
        if (!cdsBusca->isEmpty())
            for (int i = 0; i < valores.size(); ++i) valores[i] = cdsBusca->field(i).value();
    }
    for (int i = 0; i < valores.size(); ++i) cdsDados->field(familia_.ColunasDevedor.at(i).nome).setValue(valores.at(i));
}

ModuloParcelamento* NovoModuloParcelamento(const QString& familia, QObject* parent)
{
    if (familia == QLatin1String("TLF")) return new TdmSUPER_TLF(parent);
    if (familia == QLatin1String("ISSQN")) return new TdmSUPER_ISSQN(parent);
    if (familia == QLatin1String("OUTRASTAXAS")) return new TdmSUPER_OUTRASTAXAS(parent);
    if (familia == QLatin1String("TAXI")) return new TdmSUPER_TAXI(parent);
    if (familia == QLatin1String("IPTU")) return new TdmSUPER_IPTU(parent);
    throw fw::Error(QStringLiteral("Família de parcelamento desconhecida: %1").arg(familia));
}

}  // namespace agreements

TdmSUPER_TLF::TdmSUPER_TLF(QObject* parent) : ModuloParcelamento(agreements::Familia(QStringLiteral("TLF")), parent) {}
TdmSUPER_ISSQN::TdmSUPER_ISSQN(QObject* parent) : ModuloParcelamento(agreements::Familia(QStringLiteral("ISSQN")), parent) {}
TdmSUPER_OUTRASTAXAS::TdmSUPER_OUTRASTAXAS(QObject* parent)
    : ModuloParcelamento(agreements::Familia(QStringLiteral("OUTRASTAXAS")), parent)
{
}
TdmSUPER_TAXI::TdmSUPER_TAXI(QObject* parent) : ModuloParcelamento(agreements::Familia(QStringLiteral("TAXI")), parent) {}
TdmSUPER_IPTU::TdmSUPER_IPTU(QObject* parent) : ModuloParcelamento(agreements::Familia(QStringLiteral("IPTU")), parent) {}
