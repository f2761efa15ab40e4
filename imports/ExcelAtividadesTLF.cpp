/*
 * Replaces one year's rows of CALCULO_TLF with the activities read from a workbook. The click
 * handler checks the typed columns and rows, has LeAtividadesTLF read the whole sheet into memory,
 * asks before replacing existing rows, and then deletes and inserts within one core::BatchRun.
 * Reading comes before deleting, so a workbook that can't be read leaves the table as it was. Rows
 * refused while reading don't stop the run; they are listed in the closing message.
 */
#include "imports/ExcelAtividadesTLF.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/ErrorText.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Connection.h"
#include "framework/data/Query.h"
#include "framework/files/Paths.h"
#include "framework/files/Workbook.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/Messages.h"
#include "imports/FormImportacao.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <optional>

namespace imports {
namespace {

// Strips spaces at the end only, so "1.1 " and "1.1" count as the same item while " 1.1" stays a
// different one.
QString semBrancosFinais(QString texto)
{
    while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
    return texto;
}

}  // namespace

// Each row in the range, both ends included, is counted as blank, refused with a reason or
// accepted. An exception from the sheet leaves the function at once, so the caller gets no partial
// list.
PlanilhaAtividades LeAtividadesTLF(fw::files::Workbook& planilha, const ColunasAtividades& colunas)
{
    const fw::files::Worksheet& folha = planilha.sheet(1);
    PlanilhaAtividades lido;
    QSet<QString> itens;
    for (int linha = colunas.primeira; linha <= colunas.ultima; ++linha) {
        const QString item = semBrancosFinais(folha.text(linha, colunas.item));
        const QString descricao = folha.text(linha, colunas.descricao);
        const QString textoValor = folha.text(linha, colunas.valor);
        // Needs all three cells blank: a row holding just a value goes on and is refused for its
        // empty item. Skipping blanks lets the range run past the data, as the default end of 100
        // may.
        if (item.trimmed().isEmpty() && descricao.trimmed().isEmpty() && textoValor.trimmed().isEmpty()) {
            ++lido.emBranco;
            continue;
        }
        // Read before the item and description are judged, so a bad value ends the whole reading
        // even on a row that would have been refused anyway.
        const fw::Decimal valor = folha.nonNegativeAmount(linha, colunas.valor);  // a fee
        const auto recusa = [&](const QString& motivo) {
            lido.recusadas << QStringLiteral("linha %1: %2").arg(linha).arg(motivo);
        };
        // The first rule that fails gives the reason, so a row is listed once. The limits of 10
        // and 300 characters are tested here so that a long text costs its own row and not the
        // whole run.
        if (item.trimmed().isEmpty()) recusa(QStringLiteral("item vazio"));
        else if (item.size() > 10) recusa(QStringLiteral("item \"%1\" com mais de 10 caracteres").arg(item));
        else if (descricao.size() > 300) recusa(QStringLiteral("descrição com mais de 300 caracteres"));
        else if (itens.contains(item)) recusa(QStringLiteral("item \"%1\" repetido").arg(item));
        else {
            // Accepted items alone are remembered: if item "1.1" is refused for a long
            // description, a later row with "1.1" can still be taken.
            itens.insert(item);
            lido.atividades << AtividadeTLF{linha, item, descricao, valor.rounded(2, fw::Decimal::Rounding::HalfAwayFromZero)};
        }
    }
    return lido;
}

}  // namespace imports

// Builds the input row and a grid showing the table's present content. The defaults put into the
// fields are the same as those of ColunasAtividades.
TFrm_ExcelAtividadesTLF::TFrm_ExcelAtividadesTLF(QWidget* owner)
    : core::JanelaManutencao(owner, QStringLiteral("Frm_ExcelAtividadesTLF"),
                             QStringLiteral("E X C E L - Transfere Atividades da TLF"),
                             QStringLiteral("&Transfere para o Banco de Dados  "))
{
    // Closes only through Fechar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    const auto campo = [this](const char* nome, const QString& padrao) {
        auto* edit = new QLineEdit(padrao, this);
        edit->setObjectName(QLatin1String(nome));
        return edit;
    };
    E1 = campo("E1", QStringLiteral("A"));
    E2 = campo("E2", QStringLiteral("B"));
    E3 = campo("E3", QStringLiteral("C"));
    Edit1 = campo("Edit1", QStringLiteral("1"));
    Edit2 = campo("Edit2", QStringLiteral("100"));
    auto* linha = new QHBoxLayout;
    const std::pair<const char*, QLineEdit*> rotulos[] = {
        {"Coluna &1", E1}, {"Coluna &2", E2}, {"Coluna &3", E3}, {"&Início", Edit1}, {"Fi&m", Edit2}};
    for (const auto& [texto, edit] : rotulos) {
        auto* rotulo = new QLabel(QString::fromUtf8(texto), this);
        rotulo->setBuddy(edit);
        linha->addWidget(rotulo);
        linha->addWidget(edit);
    }
    campos()->addLayout(linha);

    // The data module may be absent; the query then gets a null connection and the dataset stays
    // closed, so the window can still be built.
    core::TdmPrincipal* dm = core::dmPrincipal();
    auto* sqlDados = new fw::data::Query(dm ? dm->KDConnection : nullptr, this);
    sqlDados->setObjectName(QStringLiteral("sqlDados"));
    sqlDados->setSql(QStringLiteral("SELECT ITEM, ANO, DESCRICAO, N_VALOR, I_NIVEL, DIGITADO, ALTERADO FROM CALCULO_TLF "
                                    "ORDER BY ANO, ITEM"));
    // Data reaches the grid in a chain: the query feeds the provider, the provider the client
    // dataset, and the dataset DBGrid1. All are owned by the window.
    auto* dspDados = new fw::data::Provider(sqlDados, this);
    dspDados->setObjectName(QStringLiteral("dspDados"));
    cdsDados = new fw::data::ClientDataset(dspDados, this);
    cdsDados->setObjectName(QStringLiteral("cdsDados"));
    cdsDados->declareField(QStringLiteral("N_VALOR")).setDisplayFormat(QStringLiteral("#,##0.00"));
    DBGrid1 = new fw::ui::DBGrid(QStringLiteral("DBGrid1"), cdsDados, this);
    DBGrid1->setColumns({{QStringLiteral("ITEM"), QStringLiteral("Item"), 80},
                         {QStringLiteral("ANO"), QStringLiteral("Ano"), 50},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420},
                         {QStringLiteral("N_VALOR"), QStringLiteral("Valor"), 90}});
    DBGrid1->setMinimumHeight(300);
    campos()->addWidget(DBGrid1);
    setMinimumWidth(760);
    if (dm && dm->KDConnection) cdsDados->open();
    connect(Botao_Gerar, &QPushButton::clicked, this, &TFrm_ExcelAtividadesTLF::Botao_GerarClick);
}

// Up to the confirmation every early return leaves the table and the open grid untouched; the
// password is asked for before anything else.
void TFrm_ExcelAtividadesTLF::Botao_GerarClick()
{
    if (!senhaConfere()) return;
    fw::data::Connection* conexao = core::dmPrincipal() ? core::dmPrincipal()->KDConnection : nullptr;
    if (!conexao) return;
    imports::ColunasAtividades colunas;
    colunas.item = E1->text().trimmed();
    colunas.descricao = E2->text().trimmed();
    colunas.valor = E3->text().trimmed();
    // columnNumber gives 0 for text that isn't a column. Checking all three here names the wrong
    // entry before the workbook is opened.
    for (const QString& letras : {colunas.item, colunas.descricao, colunas.valor}) {
        if (fw::files::Worksheet::columnNumber(letras) == 0) {
            fw::Messages::error(QStringLiteral("Coluna inválida: \"%1\". Nenhuma atividade foi alterada.").arg(letras));
            return;
        }
    }
    bool primeiraOk = false, ultimaOk = false;
    colunas.primeira = Edit1->text().trimmed().toInt(&primeiraOk);
    colunas.ultima = Edit2->text().trimmed().toInt(&ultimaOk);
    // An empty or non-numeric field fails toInt and clears its flag. The end row needs no lower
    // limit of its own, because the next check holds it to at least the start row, which is 1 or
    // more.
    if (!primeiraOk || !ultimaOk || colunas.primeira < 1) {
        fw::Messages::error(QStringLiteral("Linhas inválidas: informe o início e o fim como números inteiros. "
                                           "Nenhuma atividade foi alterada."));
        return;
    }
    if (colunas.ultima < colunas.primeira) {
        fw::Messages::error(QStringLiteral("Nenhuma linha entre %1 e %2. Nenhuma atividade foi alterada.")
                                .arg(colunas.primeira)
                                .arg(colunas.ultima));
        return;
    }
    const QString caminho = fw::files::findPath(core::DiretorioSistema, QStringLiteral("Excel/AtividadesTLF.xlsx"));
    // An optional lets the workbook be opened inside the try and still be declared outside it.
    std::optional<fw::files::Workbook> planilha;
    imports::PlanilhaAtividades lido;
    try {
        planilha.emplace(caminho);
        lido = imports::LeAtividadesTLF(*planilha, colunas);
    } catch (const fw::files::ForeignWorkbook& erro) {
        imports::versaoIncompativel(erro).mostra();
        return;
    } catch (...) {
        fw::Messages::error(fw::currentErrorText() + QStringLiteral(" Nenhuma atividade foi alterada."));
        return;
    }
    // Shared by the count and the DELETE, so the number the user confirms is for the same year
    // that is cleared.
    const fw::data::Params ano{{QStringLiteral("ANO"), imports::kAnoAtividadesTLF}};
    const int atuais = conexao->scalar(QStringLiteral("SELECT COUNT(*) FROM CALCULO_TLF WHERE ANO = :ANO"), ano).toInt();
    // With no rows for the year there is nothing to lose and the question is skipped. Otherwise it
    // states how many rows go and how many replace them.
    if (atuais > 0 &&
        !core::BatchRun::confirmDeletion(atuais, QStringLiteral("atividade(s) TLF de %1, substituída(s) pelas %2 da planilha")
                                                     .arg(imports::kAnoAtividadesTLF)
                                                     .arg(lido.atividades.size())))
        return;
    // The grid's dataset is closed while its rows are replaced and opened again after the run,
    // whether or not it was written, so the grid shows what the table then holds.
    cdsDados->close();
    core::BatchRun run(this, Gauge1, *conexao);
    run.setNothingWrittenText(QStringLiteral("Nenhuma atividade foi alterada."));
    // The extra step is the DELETE: 40 activities make 41 steps, matching one advance after the
    // DELETE and one after each INSERT.
    const bool gravou = run.execute(int(lido.atividades.size()) + 1, [&](core::BatchRun& r) {
        r.row(QStringLiteral("CALCULO_TLF ") + imports::kAnoAtividadesTLF);
        conexao->execute(QStringLiteral("DELETE FROM CALCULO_TLF WHERE ANO = :ANO"), ano);
        r.advance();
        for (const imports::AtividadeTLF& a : lido.atividades) {
            r.row(QStringLiteral("linha %1 (item %2)").arg(a.linha).arg(a.item));
            // An empty description is stored as null rather than as an empty text. Items can't
            // repeat within the year, since its rows were just deleted and the reading refused
            // duplicates.
            conexao->execute(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR, DIGITADO) "
                                            "VALUES (:ITEM, :ANO, :DESCRICAO, :VALOR, 'INSERIDO AUTOMATICAMENTE')"),
                             {{QStringLiteral("ITEM"), a.item},
                              {QStringLiteral("ANO"), imports::kAnoAtividadesTLF},
                              {QStringLiteral("DESCRICAO"), a.descricao.isEmpty() ? QVariant() : QVariant(a.descricao)},
                              {QStringLiteral("VALOR"), QVariant::fromValue(a.valor)}});
            // Called for inserts and not for the DELETE, so counts().done is the number of
            // activities written that the closing message gives.
            r.done();
            r.advance();
        }
    });
    cdsDados->open();
    if (!gravou) return;
    QString texto = QStringLiteral("Atividades TLF de %1 gravadas: %2.\rLinhas recusadas: %3.")
                        .arg(imports::kAnoAtividadesTLF)
                        .arg(run.counts().done)
                        .arg(lido.recusadas.size());
    if (!lido.recusadas.isEmpty()) texto += QStringLiteral("\r\r") + lido.recusadas.join(QLatin1Char('\r'));
    fw::Messages::inform(texto);
}

FISCORA_REGISTER_WINDOW(TFrm_ExcelAtividadesTLF)
