#include "tables/Fatores.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/EditMask.h"
#include <QPushButton>

using namespace fw::forms;
using fw::ui::DBEdit;

namespace {

const QString kValor = QStringLiteral("###,###,##0.00");

TabelaFator codificado(const QString& tabela, const QString& coluna, const QString& nome, const QString& titulo,
                       const QString& formatoRegistro, const QString& fatorListagem)
{
    return {.tabela = tabela,
            .tabelaValores = QLatin1Char('V') + tabela,
            .chave = {{coluna, 4}},
            .rotulosChave = {QStringLiteral("Código")},
            .rotuloDescricao = QStringLiteral("Fator ") + nome,
            .titulo = titulo,
            .chaveInicial = {QStringLiteral("0001")},
            .formatoRegistro = formatoRegistro,
            .rotuloListagem = QStringLiteral("Fator - ") + nome,
            .fatorListagem = fatorListagem};
}

QStringList nomes(const QList<KeyColumn>& chave)
{
    QStringList colunas;
    for (const KeyColumn& coluna : chave) colunas << coluna.name;
    return colunas;
}

// "A.DISTRITO = :UM AND A.SETOR = :DOIS"
QString filtroChave(const QList<KeyColumn>& chave, bool parametrosPorNome)
{
    QStringList partes;
    for (int i = 0; i < chave.size(); ++i)
        partes << QStringLiteral("A.%1 = :%2").arg(chave[i].name, parametrosPorNome ? chave[i].name : RecordModule::keyParam(i));
    return partes.join(QStringLiteral(" AND "));
}

RecordModuleSettings modulo(const TabelaFator& f)
{
    const QString chave = nomes(f.chave).join(QStringLiteral(", "));
    const QString chaveA = QStringLiteral("A.") + nomes(f.chave).join(QStringLiteral(", A."));
    const QString descricao = f.rotuloDescricao.isEmpty() ? QString() : QStringLiteral(", A.DESCRICAO");
    return {.table = f.tabela,
            .keys = f.chave,
            .sqlDados = QStringLiteral("SELECT %1%2, A.DIGITADO, A.ALTERADO\nFROM %3 A\nWHERE %4\n")
                            .arg(chaveA, descricao, f.tabela, filtroChave(f.chave, false)),
            .sqlPesquisa = QStringLiteral("SELECT %1%2\nFROM %3 A\nORDER BY %1\n")
                               .arg(chaveA, descricao.isEmpty() ? QString() : QStringLiteral(", UPPER(A.DESCRICAO) AS DESCRICAO"),
                                    f.tabela),
            .sqlPesquisaC = QStringLiteral("SELECT %1%2\nFROM %3\n")
                                .arg(chave, descricao.isEmpty() ? QString() : QStringLiteral(", DESCRICAO"), f.tabela),
            .newKey = NewKeyRule::Typed,
            .digitado = {},
            .alterado = {}};
}

QList<SearchColumn> colunasPesquisa(const TabelaFator& f)
{
    QList<SearchColumn> colunas;
    for (int i = 0; i < f.chave.size(); ++i) colunas.append({f.chave[i].name, f.rotulosChave.value(i), 80});
    if (!f.rotuloDescricao.isEmpty()) colunas.append({QStringLiteral("DESCRICAO"), f.rotuloDescricao, 400});
    return colunas;
}

}  // namespace

const TabelaFator FatorLocalizacao{.tabela = QStringLiteral("FLOCALIZACAO"),
                                   .tabelaValores = QStringLiteral("VFLOCALIZACAO"),
                                   .chave = {{QStringLiteral("DISTRITO")}, {QStringLiteral("SETOR"), 3}},
                                   .rotulosChave = {QStringLiteral("Distrito"), QStringLiteral("Setor")},
                                   .titulo = QStringLiteral("Fator - Localização"),
                                   .chaveInicial = {QStringLiteral("1"), QStringLiteral("001")},
                                   .focoAlterar = QStringLiteral("K2"),
                                   .registroListagem = QStringLiteral("000"),
                                   .fatorListagem = kValor};
const TabelaFator FatorConservacao = codificado(QStringLiteral("FCONSERVACAO"), QStringLiteral("IDCONSERVACAO"),
                                                QStringLiteral("Conservação"), QStringLiteral("Fator - Conservacao"),
                                                QStringLiteral("00"), kValor);
const TabelaFator FatorPedologia = codificado(QStringLiteral("FPEDOLOGIA"), QStringLiteral("IDPEDOLOGIA"),
                                              QStringLiteral("Pedologia"), QStringLiteral("Fator - Pedologia"), {},
                                              QStringLiteral("0.##"));
const TabelaFator FatorTopografia = codificado(QStringLiteral("FTOPOGRAFIA"), QStringLiteral("IDTOPOGRAFIA"),
                                               QStringLiteral("Topografia"), QStringLiteral("Fator - Topografia"), {},
                                               QStringLiteral("0.##"));
const TabelaFator FatorSituacao = codificado(QStringLiteral("FSITUACAO"), QStringLiteral("IDSITUACAO"),
                                             QStringLiteral("Situação"), QStringLiteral("Fator - Situação"), {},
                                             QStringLiteral("0.##"));
const TabelaFator FatorTipoImovel = codificado(QStringLiteral("FTIPOIMOVEL"), QStringLiteral("IDTIPOIMOVEL"),
                                               QStringLiteral("Tipo Imóvel"), QStringLiteral("Fator - Tipo Imóvel"), {},
                                               QStringLiteral("0.##"));

TdmFator::TdmFator(const TabelaFator& f, QObject* parent) : RecordModule(modulo(f), parent)
{
    const QStringList chave = nomes(f.chave);
    cdsDetalhes = addDetail(QStringLiteral("Detalhes"),
                            QStringLiteral("SELECT A.%1, A.I_D, A.N_VALOR, A.D_DATA\nFROM %2 A\nWHERE %3\n")
                                .arg(chave.join(QStringLiteral(", A.")), f.tabelaValores, filtroChave(f.chave, true)),
                            f.tabelaValores, chave + QStringList{QStringLiteral("I_D")}, chave, chave);
    cdsDetalhes->declareField(QStringLiteral("I_D")).setDisplayFormat(f.formatoRegistro);
    cdsDetalhes->declareField(QStringLiteral("N_VALOR")).setDisplayFormat(kValor);
}

void TdmFator::declareFields(fw::data::ClientDataset& row)
{
    if (fw::data::Field* descricao = row.findField(QStringLiteral("DESCRICAO"))) descricao->setRequired(true);
}

TFrm_Fator::TFrm_Fator(QWidget* owner, const TabelaFator& f, TdmFator* module)
    : RecordForm(owner,
                 {.titulo = f.titulo,
                  .openingKey = f.chaveInicial,
                  .focusAfterNovo = QStringLiteral("K1"),
                  .focusAfterAlterar = f.focoAlterar,
                  .deletionGuard = DeletionGuard::None,
                  .messages = {.deleteRefused = QStringLiteral(".Atenção, exclusão cancelada!"),
                               .deleteFailed = QStringLiteral("Atenção, exclusão cancelada!")},
                  .searchColumns = colunasPesquisa(f)},
                 module)
{
    for (int i = 0; i < f.chave.size(); ++i)
        addEdit(f.rotulosChave.value(i), QStringLiteral("K%1").arg(i + 1), f.chave[i].name)->setUpperCase();
    if (!f.rotuloDescricao.isEmpty())
        addEdit(f.rotuloDescricao, QStringLiteral("C2"), QStringLiteral("DESCRICAO"))->setUpperCase();

    fw::data::ClientDataset* valores = module->cdsDetalhes;
    TabSheet1 = addDetailPage(
        QStringLiteral("TabSheet1"), QStringLiteral("Fatores"), valores,
        {.columns = {{QStringLiteral("I_D"), QStringLiteral("Registro"), 80},
                     {QStringLiteral("N_VALOR"), QStringLiteral("Fator"), 120},
                     {QStringLiteral("D_DATA"), QStringLiteral("Data"), 100}},
         .gridName = QStringLiteral("DBGrid3"),
         .typedRows = TypedDetailRows{
             .novoWhileBrowsing = QStringLiteral("Atenção,\r para inserir fatores clique em Alterar no Cadastro Principal."),
             .nothingBeingTyped = QStringLiteral("Atenção,\r não existe fator em edição."),
             .excluirWhileBrowsing = QStringLiteral("Atenção,\r para excluir fatores clique em Alterar no Cadastro Principal."),
             .finishTypingFirst = QStringLiteral("Atenção,\r primeiro conclua digitação."),
             .confirmDeletion = QStringLiteral("Confirma a Exclusão ?")}});
    TabSheet1->novo->setObjectName(QStringLiteral("BitBtn5"));
    TabSheet1->salvar->setObjectName(QStringLiteral("BitBtn7"));
    TabSheet1->cancelar->setObjectName(QStringLiteral("BitBtn8"));
    TabSheet1->excluir->setObjectName(QStringLiteral("BitBtn6"));
    addDetailField(valores, QStringLiteral("Registro"), new DBEdit(QStringLiteral("DD1")), QStringLiteral("I_D"), 0, 0)
        ->setAllowedCharacters(QStringLiteral("0123456789"));
    addDetailField(valores, QStringLiteral("Fator"), new DBEdit(QStringLiteral("DD2")), QStringLiteral("N_VALOR"), 0, 1);
    addDetailField(valores, QStringLiteral("Data"), new DBEdit(QStringLiteral("DD3")), QStringLiteral("D_DATA"), 0, 2)
        ->setEditMask(fw::ui::masks::Data);
}

TdmFLocalizacao::TdmFLocalizacao(QObject* parent) : TdmFator(FatorLocalizacao, parent) {}
TdmFConservacao::TdmFConservacao(QObject* parent) : TdmFator(FatorConservacao, parent) {}
TdmFPedologia::TdmFPedologia(QObject* parent) : TdmFator(FatorPedologia, parent) {}
TdmFTopografia::TdmFTopografia(QObject* parent) : TdmFator(FatorTopografia, parent) {}
TdmFSituacao::TdmFSituacao(QObject* parent) : TdmFator(FatorSituacao, parent) {}
TdmFTipoImovel::TdmFTipoImovel(QObject* parent) : TdmFator(FatorTipoImovel, parent) {}

TFrm_FLOCALIZACAO::TFrm_FLOCALIZACAO(QWidget* owner) : TFrm_Fator(owner, FatorLocalizacao, new TdmFLocalizacao) {}
TFrm_FConservacao::TFrm_FConservacao(QWidget* owner) : TFrm_Fator(owner, FatorConservacao, new TdmFConservacao) {}
TFrm_FPedologia::TFrm_FPedologia(QWidget* owner) : TFrm_Fator(owner, FatorPedologia, new TdmFPedologia) {}
TFrm_FTopografia::TFrm_FTopografia(QWidget* owner) : TFrm_Fator(owner, FatorTopografia, new TdmFTopografia) {}
TFrm_FSituacao::TFrm_FSituacao(QWidget* owner) : TFrm_Fator(owner, FatorSituacao, new TdmFSituacao) {}
TFrm_FTipoImovel::TFrm_FTipoImovel(QWidget* owner) : TFrm_Fator(owner, FatorTipoImovel, new TdmFTipoImovel) {}

FISCORA_REGISTER_WINDOW(TFrm_FLOCALIZACAO)
FISCORA_REGISTER_WINDOW(TFrm_FConservacao)
FISCORA_REGISTER_WINDOW(TFrm_FPedologia)
FISCORA_REGISTER_WINDOW(TFrm_FTopografia)
FISCORA_REGISTER_WINDOW(TFrm_FSituacao)
FISCORA_REGISTER_WINDOW(TFrm_FTipoImovel)
