/*
 * Holds the menu of the program as one flat list of rows and answers questions about a row. Small
 * builder functions each make one kind of MenuItem, and table() lists their results in display
 * order, with the depth of a row as the only sign of nesting. menuItems() builds that list once,
 * turns depth into parent indexes and sibling positions, and keeps the finished list for the rest
 * of the run. Because parents are indexes into the list, row order carries the structure: moving,
 * adding or removing a row can change the parent of the rows after it. target(), visibleFor() and
 * captionWithoutAccelerator() then read single rows or captions without changing them.
 */
#include "core/menu/MenuTable.h"
#include <QSet>

using namespace Qt::StringLiterals;

namespace core::menu {
namespace {

// The common base of the row builders below. It sets just the five fields they share; extras such
// as tipoRelatorio or banco are set by the builder that needs them, and parent and order stay
// untouched until menuItems() works them out from the finished list.
MenuItem item(int level, QString caption, MenuKind kind, QString window = {}, unsigned flags = 0)
{
    // Fields not assigned below keep what the default construction of MenuItem gives them, so a
    // new field in MenuItem needs a sensible default there or an assignment in each builder that
    // uses it.
    MenuItem i;
    // Depth is the only nesting information a row carries. A row may be at most one level deeper
    // than the row before it, and 0 means an entry without a parent.
    i.level = level;
    // The strings come in by value and are moved on, so a caption passed through two or three
    // builders is handed over rather than copied each time. After the move the parameter must not
    // be read again.
    i.caption = std::move(caption);
    i.kind = kind;
    i.window = std::move(window);
    // A bit set: callers join values with |, such as RecordForm | AdminOnly, and has() tests one
    // of them, as visibleFor() does with Hidden.
    i.flags = flags;
    return i;
}

// Starts a top-level menu: the rows after it belong to it until the next row of level 0. It takes
// no flags, so a menu made here can't be Hidden and visibleFor() returns true for it whatever the
// client code. The caption brings its own & where the menu has a letter.
MenuItem menu(QString caption) { return item(0, std::move(caption), MenuKind::SubMenu); }
// Opens a nested menu. It holds no list of children: the rows that follow at level + 1 become its
// children in menuItems(). Hidden on this row is not copied to those children, which keep their
// own flags.
MenuItem sub(int level, QString caption, unsigned flags = 0) { return item(level, std::move(caption), MenuKind::SubMenu, {}, flags); }
// The kind makes this a separator; the "-" caption is just its text. A separator is a row like the
// others and takes a position among its siblings: in the second "Relatórios" of "Cemitérios" the
// list is 1, the first separator 2 and the dialog after it 3.
MenuItem sep(int level, unsigned flags = 0) { return item(level, u"-"_s, MenuKind::Separator, {}, flags); }
// A row that shows a caption but has no window and no step, so target() is empty for it. The long
// dashed lines in the table are made this way: they are NoAction rows with a dashed caption, not
// rows of the Separator kind, and code that looks for separators by kind won't find them.
MenuItem none(int level, QString caption, unsigned flags = 0) { return item(level, std::move(caption), MenuKind::NoAction, {}, flags); }
// A row that opens a window by name. The name is plain text, so the compiler can't notice a
// misspelt one. Adding .step(...) to the result keeps the kind OpenForm, which is why rows with a
// step still give their window through target().
MenuItem form(int level, QString caption, QString window, unsigned flags = 0)
{
    return item(level, std::move(caption), MenuKind::OpenForm, std::move(window), flags);
}
// Same shape as form(), but with the kind ListReport, so the code that runs the item can tell a
// report from a record window. The flags seen on these rows are SemOrgao, ParamAno and Hidden, or
// 0 for none.
MenuItem list(int level, QString caption, QString window, unsigned flags = 0)
{
    return item(level, std::move(caption), MenuKind::ListReport, std::move(window), flags);
}
// A row for a window that asks for a selection before its report. Several rows can share one
// window and differ just in tipo: the rows of "Relatórios Bancos" all name TFrm_DatasBancos and
// run from tipo 1 to 8. The flags have no default here, so each call must state them, even when
// they are 0.
MenuItem dialog(int level, QString caption, QString window, int tipo, QString filtro, unsigned flags)
{
    auto i = item(level, std::move(caption), MenuKind::SelectionDialog, std::move(window), flags);
    // The number has a meaning only together with the window. With TFrm_PorContribuinteDatas, 4 is
    // the general statement of a taxpayer; with TFrm_Datas, 4 is the "Dívida Ativa" collected in a
    // period. Copying a row to another window therefore means choosing the number again.
    i.tipoRelatorio = tipo;
    // The filter text is independent of the caption and often spelled differently: the "T Á X I"
    // rows filter by "T A X I" and the "I R R F" rows by "IMPOSTO DE RENDA". Correcting accents or
    // spacing in a caption must not be carried over to this text.
    i.filtroTributo = std::move(filtro);
    return i;
}
// A report asked for by year. It accepts no flags, so rows made here are never Hidden or AdminOnly
// by themselves; such a row can disappear only along with the menu that holds it.
MenuItem year(int level, QString caption, QString window, YearTributo tributo, QString filtro)
{
    auto i = item(level, std::move(caption), MenuKind::YearReport, std::move(window));
    i.yearTributo = tributo;
    i.filtroTributo = std::move(filtro);
    return i;
}
// A row that runs a step instead of opening a window named in the table. The window stays empty
// and target() is empty too, so the step is the only thing that says what the row does.
MenuItem command(int level, QString caption, MenuStep step, unsigned flags = 0)
{
    // The two names differ in role: the outer step is the member function that stores the value in
    // the row, the inner one is the parameter of this builder.
    return item(level, std::move(caption), MenuKind::Command, {}, flags).step(step);
}
// The rows of "Baixar Remessa Bancária" share one window and one step, and banco alone tells them
// apart. It is not simply one number per bank: the same bank appears twice, as 237 and, for its
// CNAB 400 layout, as 2237. A further layout of a bank would need a number of its own in the same
// way.
MenuItem baixa(int level, QString caption, int banco)
{
    // Plain auto makes i a MenuItem of its own. With auto& or auto&& the name could end up tied to
    // the temporary that form() returns, which is gone after this statement, and the assignment
    // below would then write to a dead object.
    auto i = form(level, std::move(caption), u"TFrm_Baixar"_s).step(MenuStep::Baixa);
    i.banco = banco;
    return i;
}
MenuItem geracao(int level, QString caption, QString qualTributo, QString gerarOuExcluir)
{
    // AdminOnly is fixed here rather than passed in, so a new generation row gets it without the
    // caller having to remember it.
    auto i = form(level, std::move(caption), u"TFrm_Geracao"_s, AdminOnly).step(MenuStep::Geracao);
    // Kept as text, although the values look like numbers, so comparisons elsewhere must be with
    // strings such as "1". Swapping these two arguments in a call still compiles, since both are
    // QString.
    i.qualTributo = std::move(qualTributo);
    i.gerarOuExcluir = std::move(gerarOuExcluir);
    return i;
}
// A parameter table of "Gestão": the record form for administrators, then its list in a "Relatórios" sub-menu.
void parametro(std::vector<MenuItem>& t, QString caption, QString window, QString report = {}, QString reportWindow = {})
{
    // Level 2 is fixed, so a level 1 sub-menu must already be the latest row of that depth in t.
    // Called straight after another menu's rows, the form would join that other menu.
    t.push_back(form(2, std::move(caption), std::move(window), RecordForm | AdminOnly));
    // The test must stay ahead of the push_back calls below, because report is moved from in the
    // last one. A call without a report adds one row; a call with one adds three.
    if (report.isEmpty()) return;
    // This row has the same level as the form, so it becomes the form's next sibling and not its
    // child.
    t.push_back(sub(2, u"Relatórios"_s));
    // One level deeper than the "Relatórios" row pushed just before, which makes it the child of
    // that row. Swapping the two calls would hang the list under the wrong parent. The list
    // carries no flags: AdminOnly applies to the form and not to its report.
    t.push_back(list(3, std::move(report), std::move(reportWindow)));
}

// The menus of the bar mark their letters: each its own, chosen for the menus a clerk opens most; the 26 captions
// hold 21 letters, so five seldom-opened menus have none and are reached by the arrows.
std::vector<MenuItem> table()
{
    // Short names for three windows that many rows open. Rows that spell out the same window names
    // are equal to these, so renaming a window means changing these constants and the spelled-out
    // copies as well.
    const QString datas = u"TFrm_Datas"_s, porContribuinte = u"TFrm_PorContribuinteDatas"_s, dividaAno = u"TFrm_DividaAtivaAno"_s;
    // The order of the rows is the order on screen, and the level gives the nesting. An example
    // from the start: "Ó&rgão" is row 0, its form row 1, its "Relatórios" row 2 and the list row
    // 3, so row 3 gets parent 2, and rows 1 and 2 get parent 0. A row inserted between a sub-menu
    // and its children takes those children over if its level is the same as the sub-menu's.
    std::vector<MenuItem> t{
        menu(u"Ó&rgão"_s),
        form(1, u"Órgão"_s, u"TFrm_Orgao"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório dos Órgãos"_s, u"TFrm_Relatorio81"_s, SemOrgao),
        menu(u"&Contribuintes"_s),
        form(1, u"Contribuintes..."_s, u"TFrm_Contribuintes"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório dos Contribuintes"_s, u"TFrm_Relatorio11"_s, 0),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),

        menu(u"Relatórios &Eventuais"_s),
        dialog(1, u"G E R A L - Recebimentos por Período com Receitas"_s, u"TFrm_DatasReceita"_s, 5, {}, Title)
            .hiding({u"idReceita"_s, u"Receita"_s, u"Label3"_s, u"Label4"_s, u"SpeedButton1"_s}),
        dialog(1, u"G E R A L - Recebimentos por Período"_s, datas, 5, {}, Title),
        dialog(1, u"G E R A L - Recebimento por Período - Liberação"_s, datas, 11, {}, Title),
        dialog(1, u"G E R A L - Recebimentos por Período(Síntetico) / Receita"_s, datas, 17, {}, Title),
        dialog(1, u"G E R A L - Recebimento por Período - Liberação(Síntetico) / Receita"_s, datas, 18, {}, Title),
        dialog(1, u"G E R A L - Recebimentos por Período(Síntetico)"_s, datas, 13, {}, Title),
        dialog(1, u"G E R A L - Recebimento por Período - Liberação(Síntetico)"_s, datas, 14, {}, Title),
        dialog(1, u"G E R A L - Devedores por Período"_s, datas, 7, {}, Title),
        year(1, u"G E R A L - Dívida Ativa por Ano"_s, dividaAno, YearTributo::Todos, {}),
        dialog(1, u"G E R A L - Recebimentos Dívida Ativa por Período com Receita"_s, datas, 21, {}, Title),
        dialog(1, u"G E R A L - Recebimentos Dívida Ativa por Período"_s, datas, 9, {}, Title),
        dialog(1, u"G E R A L - Recebimento Dívida Ativa por Período - Liberação"_s, datas, 12, {}, Title),
        dialog(1, u"G E R A L - Recebimentos Dívida Ativa por Período(Síntetico) / Receita"_s, datas, 19, {}, Title),
        dialog(1, u"G E R A L - Recebimento Dívida Ativa por Período - Liberação(Síntetico) / Receita"_s, datas, 20, {}, Title),
        dialog(1, u"G E R A L - Recebimentos Dívida Ativa por Período(Síntetico)"_s, datas, 15, {}, Title),
        dialog(1, u"G E R A L - Recebimento Dívida Ativa por Período - Liberação(Síntetico)"_s, datas, 16, {}, Title),
        dialog(1, u"E X T R A T O  do Contribuinte - G E R A L"_s, porContribuinte, 4, {}, Title),
        year(1, u"Resumo Dívida Ativa por Ano"_s, u"TFrm_ResumoDividaAtiva"_s, YearTributo::None, {}),
        year(1, u"Resumo Dívida Ativa por Ano / Receita"_s, u"TFrm_ResumoDividaAtivaReceita"_s, YearTributo::None, {}),
        dialog(1, u"Resumo Dívida Ativa por Período / Receita"_s, u"TFrm_PorAno"_s, 1, {}, Title),

        menu(u"Relatór&ios Bancos"_s),
        dialog(1, u"G E R A L - Recebimentos por Período"_s, u"TFrm_DatasBancos"_s, 1, {}, Title),
        dialog(1, u"G E R A L - Recebimento por Período - Liberação"_s, u"TFrm_DatasBancos"_s, 2, {}, Title),
        dialog(1, u"G E R A L - Recebimentos por Período(Síntetico) / Receita"_s, u"TFrm_DatasBancos"_s, 3, {}, Title),
        dialog(1, u"G E R A L - Recebimento por Período - Liberação(Síntetico) / Receita"_s, u"TFrm_DatasBancos"_s, 4, {}, Title),
        dialog(1, u"G E R A L - Recebimentos Dívida Ativa por Período"_s, u"TFrm_DatasBancos"_s, 5, {}, Title),
        dialog(1, u"G E R A L - Recebimento Dívida Ativa por Período - Liberação"_s, u"TFrm_DatasBancos"_s, 6, {}, Title),
        dialog(1, u"G E R A L - Recebimentos Dívida Ativa por Período(Síntetico) / Receita"_s, u"TFrm_DatasBancos"_s, 7, {}, Title),
        dialog(1, u"G E R A L - Recebimento Dívida Ativa por Período - Liberação(Síntetico) / Receita"_s, u"TFrm_DatasBancos"_s, 8, {}, Title),

        menu(u"Certidão &Negativa"_s),
        form(1, u"Certidão Negativa"_s, u"TFrm_Certidao"_s, RecordForm),
        sub(1, u"Relatórios"_s),
        list(2, u"Relatório Certidões Negativas"_s, u"TFrm_Relatorio91"_s),
        dialog(2, u"Certidão Negativa - Recebimentos por Período"_s, datas, 6, u"CERTIDAO"_s, Title),
        dialog(2, u"Certidão Negativa - Devedores por Período"_s, datas, 8, u"CERTIDAO"_s, Title),
        year(2, u"Certidão Negativa - Dívida Ativa por Ano"_s, dividaAno, YearTributo::Filtro, u"CERTIDAO"_s),
        dialog(2, u"Certidão Negativa - Recebimentos Dívida Ativa por Período"_s, datas, 10, u"CERTIDAO"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Certidão Negativa"_s, porContribuinte, 24, {}, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, porContribuinte, 4, {}, Title),


        menu(u"&Habite-se / IPTU / ITBI"_s),
        form(1, u"Logradouros..."_s, u"TFrm_Logradouros"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório dos Logradouros"_s, u"TFrm_Relatorio10"_s, 0),
        form(1, u"Imóveis"_s, u"TFrm_Imoveis"_s, RecordForm),
        form(1, u"Preenche alguns dados oriundos de outra tabela."_s, u"TFrm_Preenche"_s, 0),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório dos Imóveis"_s, u"TFrm_Relatorio25"_s, 0),
        dialog(2, u"Relatório dos Imóveis por Contribuinte"_s, u"TFrm_PorContribuinte"_s, 1, u""_s, Title),
        dialog(2, u"Relatório dos Imóveis por Logradouro"_s, u"TFrm_PorLogradouro"_s, 1, u""_s, Title),
        dialog(2, u"Relatório dos Imóveis por Imóvel"_s, u"TFrm_PorImovel"_s, 1, u""_s, Title),
        dialog(2, u"Relatório dos Imóveis por tipo de Imóvel"_s, u"TFrm_PorTipoImovel"_s, 1, u""_s, Title),
        dialog(2, u"Relatório dos Imóveis por Distrito"_s, u"TFrm_PorDistrito"_s, 1, u""_s, Title),
        list(2, u"Relatório Resumido do IPTU - Distrito e Setor"_s, u"TFrm_Relatorio27"_s, 0),
        year(2, u"Resumo Dívida Ativa por Ano"_s, u"TFrm_ResumoDividaAtiva"_s, YearTributo::None, u""_s),
        form(1, u"I P T U"_s, u"TFrm_IPTU"_s, RecordForm).step(MenuStep::ChaveIPTU),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório - I P T U"_s, u"TFrm_Relatorio26"_s, 0),
        dialog(2, u"Carnês - I P T U / 23cm"_s, u"TFrm_ImprimeCarneIPTU"_s, 1, u""_s, 0),
        dialog(2, u"Carnês - I P T U / 20cm"_s, u"TFrm_ImprimeCarneIPTU"_s, 7, u""_s, 0),
        dialog(2, u"Carnês - I P T U / Frente"_s, u"TFrm_ImprimeCarneIPTU"_s, 3, u""_s, 0),
        dialog(2, u"Carnês - I P T U / Verso"_s, u"TFrm_ImprimeCarneIPTU"_s, 4, u""_s, 0),
        dialog(2, u"Carnês - I P T U - Pequenos"_s, u"TFrm_ImprimeCarneIPTU"_s, 6, u""_s, 0),
        dialog(2, u"Termo de Inscrição de Dívida Ativa - Imóvel"_s, u"TFrm_Termo_IPTU"_s, 1, u""_s, CaptionFromItem),
        dialog(2, u"Certidão de Dívida Ativa - Imóvel"_s, u"TFrm_Termo_IPTU"_s, 2, u""_s, CaptionFromItem),
        dialog(2, u"Notificação - IPTU  /  Texo 01"_s, u"TFrm_ImprimeCarneIPTU"_s, 2, u""_s, 0).hiding({u"Label4"_s, u"PDesconto"_s, u"Label2"_s, u"iAno"_s}).dialogCaption(u"Notificação - IPTU"_s).buttonCaption(u"Imprimir Notificação - I P T U"_s),
        dialog(2, u"Notificação - IPTU  /  Texo 02"_s, u"TFrm_ImprimeCarneIPTU"_s, 5, u""_s, 0).hiding({u"Label4"_s, u"PDesconto"_s, u"Label2"_s, u"iAno"_s}).dialogCaption(u"Notificação - IPTU"_s).buttonCaption(u"Imprimir Notificação - I P T U"_s),
        dialog(2, u"IPTU Arrecadado por Período"_s, u"TFrm_Datas"_s, 1, u""_s, Title),
        dialog(2, u"IPTU Arrecadado por Período do Contribuinte"_s, u"TFrm_PorContribuinteDatas"_s, 1, u""_s, Title),
        dialog(2, u"IPTU Arrecadado por Período do Logradouro"_s, u"TFrm_PorLogradouroDatas"_s, 1, u""_s, Title),
        dialog(2, u"IPTU Arrecadado por Período do Imóvel"_s, u"TFrm_PorImovelDatas"_s, 1, u""_s, Title),
        dialog(2, u"IPTU Arrecadado por Período do Distrito"_s, u"TFrm_PorDistritoDatas"_s, 1, u""_s, Title),
        dialog(2, u"Dívida Ativa Arrecadada por Período"_s, u"TFrm_Datas"_s, 4, u""_s, Title),
        dialog(2, u"Dívida Ativa Arrecadada por Período do Contribuinte"_s, u"TFrm_PorContribuinteDatas"_s, 3, u""_s, Title),
        dialog(2, u"Dívida Ativa Arrecadada por Período do Logradouro"_s, u"TFrm_PorLogradouroDatas"_s, 3, u""_s, Title),
        dialog(2, u"Dívida Ativa Arrecadada por Período do Imóvel"_s, u"TFrm_PorImovelDatas"_s, 3, u""_s, Title),
        dialog(2, u"Dívida Ativa Arrecadada por Período do Distrito"_s, u"TFrm_PorDistritoDatas"_s, 3, u""_s, Title),
        dialog(2, u"IPTU em Aberto por Período"_s, u"TFrm_Datas"_s, 3, u""_s, Title),
        dialog(2, u"IPTU em Aberto por Período do Contribuinte"_s, u"TFrm_PorContribuinteDatas"_s, 2, u""_s, Title),
        dialog(2, u"IPTU em Aberto por Período do Logradouro"_s, u"TFrm_PorLogradouroDatas"_s, 2, u""_s, Title),
        dialog(2, u"IPTU em Aberto por Período do Imóvel"_s, u"TFrm_PorImovelDatas"_s, 2, u""_s, Title),
        dialog(2, u"IPTU em Aberto por Período do Distrito"_s, u"TFrm_PorDistritoDatas"_s, 2, u""_s, Title),
        dialog(2, u"Extrato do Imóvel"_s, u"TFrm_PorImovelDatas"_s, 4, u""_s, Title),
        dialog(2, u"Certidao Negativa do Imóvel"_s, u"TFrm_PorImovelDatas2"_s, 1, u""_s, Hidden | Title),
        dialog(2, u"I P T U - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"I P T U"_s, Title),
        dialog(2, u"I P T U - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"I P T U"_s, Title),
        year(2, u"I P T U - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"I P T U"_s),
        dialog(2, u"I P T U - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"I P T U"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - I P T U"_s, u"TFrm_PorContribuinteDatas"_s, 5, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        form(1, u"Parcelamento IPTU - Exercício Atual"_s, u"TFrm_ParcelaIPTUExercicio"_s, 0),
        none(1, u"-  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -"_s, 0),
        form(1, u"Parcelamento - Dívida Ativa IPTU"_s, u"TFrm_SUPER_IPTU"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        dialog(2, u"E X T R A T O  do Contribuinte - I P T U   Parcelamento"_s, u"TFrm_PorContribuinteDatas"_s, 25, u"I P T U - PARCELAMENTO"_s, Title),
        sep(1, Hidden),
        form(1, u"Parcelamento I P T U"_s, u"TFrm_Parcelamento_IPTU"_s, RecordForm | Hidden),
        sub(1, u"Relatórios"_s, Hidden),
        none(2, u"Relatório dos Parcelamentos IPTU"_s, Hidden),
        form(1, u"Habite-se"_s, u"TFrm_Habitese"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório de Habite-se"_s, u"TFrm_Relatorio77"_s, 0),
        dialog(2, u"H A B I T E - S E - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"H A B I T E - S E"_s, Title),
        dialog(2, u"H A B I T E - S E - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"H A B I T E - S E"_s, Title),
        year(2, u"H A B I T E - S E - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"H A B I T E - S E"_s),
        dialog(2, u"H A B I T E - S E - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"H A B I T E - S E"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - H A B I T E - S E"_s, u"TFrm_PorContribuinteDatas"_s, 6, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        form(1, u"ITBI"_s, u"TFrm_ITBI"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório do ITBI"_s, u"TFrm_Relatorio78"_s, 0),
        dialog(2, u"I T B I - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"I T B I"_s, Title),
        dialog(2, u"I T B I - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"I T B I"_s, Title),
        year(2, u"I T B I - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"I T B I"_s),
        dialog(2, u"I T B I - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"I T B I"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - I T B I"_s, u"TFrm_PorContribuinteDatas"_s, 7, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        menu(u"Nota de Ser&viço"_s),
        form(1, u"Nota Fiscal de Serviços - Avulsa"_s, u"TFrm_NotaAvulsa"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório da Nota Fiscal de Serviços - Avulsa"_s, u"TFrm_Relatorio70"_s, 0),
        dialog(2, u"Nota Fiscal de Serviços - Avulsa - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"NOTA FISCAL DE SERVICOS - AVULSA"_s, Title),
        dialog(2, u"Nota Fiscal de Serviços - Avulsa - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"NOTA FISCAL DE SERVICOS - AVULSA"_s, Title),
        year(2, u"Nota Fiscal de Serviços - Avulsa - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"NOTA FISCAL DE SERVICOS - AVULSA"_s),
        dialog(2, u"Nota Fiscal de Serviços - Avulsa - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"NOTA FISCAL DE SERVICOS - AVULSA"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Nota Fiscal de Serviços - Avulsa"_s, u"TFrm_PorContribuinteDatas"_s, 8, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        dialog(2, u"E X T R A T O  por Contribuinte - Nota Fiscal de Serviços - Avulsa"_s, u"TFrm_PorContribuinteDatas"_s, 26, u""_s, Title),
        menu(u"&Alvarás"_s),
        form(1, u"Alvarás Descontinuado..."_s, u"TFrm_Alvaras"_s, RecordForm | Hidden),
        sub(1, u"Relatórios Descontinuado..."_s, Hidden),
        list(2, u"Relatório dos Alvarás"_s, u"TFrm_Relatorio60"_s, Hidden | SemOrgao),
        none(2, u"Alvarás - Recebimentos por Período"_s, Hidden),
        none(2, u"Alvarás - Devedores por Período"_s, Hidden),
        none(2, u"Alvarás - Dívida Ativa por Ano"_s, Hidden),
        none(2, u"Alvarás - Recebimentos Dívida Ativa por Período"_s, Hidden),
        none(2, u"E X T R A T O  do Contribuinte - Alvarás"_s, Hidden),
        none(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, Hidden),
        sep(1, Hidden),
        form(1, u"Alvará de Construção"_s, u"TFrm_AlvaraConstrucao"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório do Alvará de Construção"_s, u"TFrm_Relatorio71"_s, 0),
        dialog(2, u"Alvará de Construção - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"ALVARA DE CONSTRUCAO"_s, Title),
        dialog(2, u"Alvará de Construção - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"ALVARA DE CONSTRUCAO"_s, Title),
        year(2, u"Alvará de Construção - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"ALVARA DE CONSTRUCAO"_s),
        dialog(2, u"Alvará de Construção - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"ALVARA DE CONSTRUCAO"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Alvará de Construção"_s, u"TFrm_PorContribuinteDatas"_s, 9, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        form(1, u"Alvará de Reforma"_s, u"TFrm_AlvaraReforma"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório do Álvara de Reforma"_s, u"TFrm_Relatorio72"_s, 0),
        dialog(2, u"Alvará de Reforma - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"ALVARA REFORMA"_s, Title),
        dialog(2, u"Alvará de Reforma - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"ALVARA REFORMA"_s, Title),
        year(2, u"Alvará de Reforma - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"ALVARA REFORMA"_s),
        dialog(2, u"Alvará de Reforma - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"ALVARA REFORMA"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Alvará de Reforma"_s, u"TFrm_PorContribuinteDatas"_s, 14, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        form(1, u"Alvará de Desmembramento"_s, u"TFrm_AlvaraDesmembramento"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório do Alvará de Desmembramento"_s, u"TFrm_Relatorio73"_s, 0),
        dialog(2, u"Alvará de Desmembramento - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"ALVARA DESMEMBRAMENTO"_s, Title),
        dialog(2, u"Alvará de Desmembramento - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"ALVARA DESMEMBRAMENTO"_s, Title),
        year(2, u"Alvará de Desmembramento - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"ALVARA DESMEMBRAMENTO"_s),
        dialog(2, u"Alvará de Desmembramento - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"ALVARA DESMEMBRAMENTO"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Alvará de Desmembramento"_s, u"TFrm_PorContribuinteDatas"_s, 11, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        form(1, u"Alvará de Demolição"_s, u"TFrm_AlvaraDemolicao"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório do Alvará de Demolição"_s, u"TFrm_Relatorio74"_s, 0),
        dialog(2, u"Alvará de Demolição - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"ALVARA DEMOLICAO"_s, Title),
        dialog(2, u"Alvará de Demolição - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"ALVARA DEMOLICAO"_s, Title),
        year(2, u"Alvará de Demolição - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"ALVARA DEMOLICAO"_s),
        dialog(2, u"Alvará de Demolição - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"ALVARA DEMOLICAO"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Alvará de Demolição"_s, u"TFrm_PorContribuinteDatas"_s, 10, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        form(1, u"Alvará de Loteamento"_s, u"TFrm_AlvaraLoteamento"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório do Alvará de Loteamento"_s, u"TFrm_Relatorio75"_s, 0),
        dialog(2, u"Alvará de Loteamento - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"ALVARA LOTEAMENTO"_s, Title),
        dialog(2, u"Alvará de Loteamento - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"ALVARA LOTEAMENTO"_s, Title),
        year(2, u"Alvará de Loteamento - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"ALVARA LOTEAMENTO"_s),
        dialog(2, u"Alvará de Loteamento - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"ALVARA LOTEAMENTO"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Alvará de Loteamento"_s, u"TFrm_PorContribuinteDatas"_s, 12, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        form(1, u"Alvará Outros"_s, u"TFrm_AlvaraOutros"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório de Alvará Outros"_s, u"TFrm_Relatorio76"_s, 0),
        dialog(2, u"Alvará Outros - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"ALVARA OUTROS"_s, Title),
        dialog(2, u"Alvará Outros - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"ALVARA OUTROS"_s, Title),
        year(2, u"Alvará Outros - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"ALVARA OUTROS"_s),
        dialog(2, u"Alvará Outros - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"ALVARA OUTROS"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Alvará Outros"_s, u"TFrm_PorContribuinteDatas"_s, 13, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        menu(u"&Outras Taxas"_s),
        form(1, u"Outras Taxas"_s, u"TFrm_OutrasTaxas"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório de Outras Taxas"_s, u"TFrm_Relatorio61"_s, 0),
        dialog(2, u"Outras Taxas - Recebimentos por periodo e Receita"_s, u"TFrm_DatasReceita"_s, 6, u"OUTRAS TAXAS"_s, Title),
        dialog(2, u"Outras Taxas - Devedores por Período e Receita"_s, u"TFrm_DatasReceita"_s, 8, u"OUTRAS TAXAS"_s, Title),
        dialog(2, u"Outras Taxas - Recebimentos por periodo"_s, u"TFrm_Datas"_s, 6, u"OUTRAS TAXAS"_s, Title),
        dialog(2, u"Outras Taxas - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"OUTRAS TAXAS"_s, Title),
        year(2, u"Outras Taxas - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"OUTRAS TAXAS"_s),
        dialog(2, u"Outras Taxas - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"OUTRAS TAXAS"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Outras Taxas"_s, u"TFrm_PorContribuinteDatas"_s, 15, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        none(1, u"-  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -"_s, 0),
        form(1, u"Parcelamento - Dívida Ativa Outras Taxas"_s, u"TFrm_SUPER_OUTRASTAXAS"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        dialog(2, u"E X T R A T O  do Contribuinte - Outras Taxas Parcelamento"_s, u"TFrm_PorContribuinteDatas"_s, 25, u"OUTRAS TAXAS - PARCELAMENTO"_s, Title),
        menu(u"ISS&QN"_s),
        form(1, u"ISSQN"_s, u"TFrm_ISSQN"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório de ISSQN"_s, u"TFrm_Relatorio62"_s, 0),
        dialog(2, u"Termo de Inscrição de Dívida Ativa - ISSQN"_s, u"TFrm_Termo_ISSQN"_s, 1, u""_s, CaptionFromItem),
        dialog(2, u"Certidão de Dívida Ativa - ISSQN"_s, u"TFrm_Termo_ISSQN"_s, 2, u""_s, CaptionFromItem),
        dialog(2, u"Notificação - ISSQN"_s, u"TFrm_PorContribuinteISSQN"_s, 1, u""_s, 0).hiding({u"Label2"_s, u"iAno"_s}),
        dialog(2, u"ISSQN - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"ISSQN"_s, Title),
        dialog(2, u"ISSQN - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"ISSQN"_s, Title),
        year(2, u"ISSQN - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"ISSQN"_s),
        dialog(2, u"ISSQN - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"ISSQN"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Extrato ISSQN"_s, u"TFrm_PorContribuinteDatas"_s, 16, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        none(1, u"-  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -"_s, 0),
        form(1, u"Parcelamento - Dívida Ativa ISSQN"_s, u"TFrm_SUPER_ISSQN"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        dialog(2, u"E X T R A T O  do Contribuinte - ISSQN Parcelamento"_s, u"TFrm_PorContribuinteDatas"_s, 25, u"ISSQN - PARCELAMENTO"_s, Title),
        menu(u"I R R &F"_s),
        form(1, u"I R R F"_s, u"TFrm_IRenda"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório de I R R F"_s, u"TFrm_Relatorio82"_s, 0),
        dialog(2, u"I R R F - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"IMPOSTO DE RENDA"_s, Title),
        dialog(2, u"I R R F - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"IMPOSTO DE RENDA"_s, Title),
        year(2, u"I R R F - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"IMPOSTO DE RENDA"_s),
        dialog(2, u"I R R F - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"IMPOSTO DE RENDA"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - I R R F"_s, u"TFrm_PorContribuinteDatas"_s, 17, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        menu(u"&T L F"_s),
        form(1, u"Inscrição TLF... (desabilitado)"_s, u"TFrm_TLF_Inscricao"_s, RecordForm | Hidden),
        sep(1, Hidden),
        form(1, u"Arrecadação - TLF(desabilitado)"_s, u"TFrm_TLF"_s, RecordForm | Hidden),
        sep(1, Hidden),
        form(1, u"Inscrição TLF..."_s, u"TFrm_Insc_TLF"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório das Inscrições TLF - Ativas"_s, u"TFrm_Relatorio41"_s, ParamAno),
        list(2, u"Relatório das Inscrições TLF - Inativas"_s, u"TFrm_Relatorio99"_s, ParamAno),
        list(2, u"Relatório - TLF"_s, u"TFrm_Relatorio40"_s, 0),
        dialog(2, u"Relatório - TLF por Atividade"_s, u"TFrm_PorCalculoTLF"_s, 1, u""_s, Title),
        dialog(2, u"Termo de Inscrição de Dívida Ativa - TLF"_s, u"TFrm_Termo_TLF"_s, 1, u""_s, CaptionFromItem),
        dialog(2, u"Certidão de Dívida Ativa - TLF"_s, u"TFrm_Termo_TLF"_s, 2, u""_s, CaptionFromItem),
        dialog(2, u"Berlavia { Notificação - TLF }"_s, u"TFrm_PorTLF"_s, 1, u""_s, Hidden).hiding({u"Label2"_s, u"iAno"_s}).named(u"NotificaoTLFBerlavia"_s).forClient(1),
        dialog(2, u"Bertual { Notificação - TLF }"_s, u"TFrm_PorTLF"_s, 2, u""_s, Hidden).hiding({u"Label2"_s, u"iAno"_s}).named(u"NotificaoTLFBertual"_s).forClient(25),
        dialog(2, u"Pessala { Notificação - TLF }"_s, u"TFrm_PorTLF"_s, 3, u""_s, Hidden).hiding({u"Label2"_s, u"iAno"_s}).named(u"NotificaoTLFPessala"_s).forClient(5),
        dialog(2, u"T L F - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"T L F"_s, Title),
        dialog(2, u"T L F - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"T L F"_s, Title),
        year(2, u"T L F - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"T L F"_s),
        dialog(2, u"T L F - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"T L F"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - T L F"_s, u"TFrm_PorContribuinteDatas"_s, 18, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        form(2, u"B O L E T O S  -  T L F"_s, u"TFrm_ImprimeCarneTLF"_s, 0),
        none(1, u"-  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -"_s, 0),
        form(1, u"Parcelamento - Dívida Ativa TLF"_s, u"TFrm_SUPER_TLF"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        dialog(2, u"E X T R A T O  do Contribuinte - TLF Parcelamento"_s, u"TFrm_PorContribuinteDatas"_s, 25, u"T L F - PARCELAMENTO"_s, Title),
        menu(u"Tá&xi"_s),
        form(1, u"Veículos"_s, u"TFrm_Veiculos"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório dos Veículos"_s, u"TFrm_Relatorio56"_s, 0),
        form(1, u"Pontos de Táxi"_s, u"TFrm_Taxi_Pontos"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        list(2, u"Relatório dos Pontos de Táxi"_s, u"TFrm_Relatorio58"_s, 0),
        dialog(2, u"Relatório dos Pontos de Táxi por Tipos de Táxi - Ativos"_s, u"TFrm_PorTiposTaxi"_s, 1, u""_s, Title),
        dialog(2, u"Relatório dos Pontos de Táxi por Tipos de Táxi - Inativos"_s, u"TFrm_PorTiposTaxi"_s, 2, u""_s, Title),
        dialog(2, u"Notificação - Táxi"_s, u"TFrm_PorTaxi"_s, 1, u""_s, 0).hiding({u"Label2"_s, u"iAno"_s}),
        dialog(2, u"T Á X I - Recebimentos por Período"_s, u"TFrm_Datas"_s, 6, u"T A X I"_s, Title),
        dialog(2, u"T Á X I - Devedores por Período"_s, u"TFrm_Datas"_s, 8, u"T A X I"_s, Title),
        year(2, u"T Á X I - Dívida Ativa por Ano"_s, u"TFrm_DividaAtivaAno"_s, YearTributo::Filtro, u"T A X I"_s),
        dialog(2, u"T Á X I - Recebimentos Dívida Ativa por Período"_s, u"TFrm_Datas"_s, 10, u"T A X I"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - T Á X I"_s, u"TFrm_PorContribuinteDatas"_s, 19, u""_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, u"TFrm_PorContribuinteDatas"_s, 4, u""_s, Title),
        none(1, u"-  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -"_s, 0),
        form(1, u"Parcelamento - Dívida Ativa TAXI"_s, u"TFrm_SUPER_TAXI"_s, RecordForm),
        sub(1, u"Relatórios"_s, 0),
        dialog(2, u"E X T R A T O  do Contribuinte - TAXI Parcelamento"_s, u"TFrm_PorContribuinteDatas"_s, 25, u"T A X I - PARCELAMENTO"_s, Title),


        menu(u"Feira &Livre"_s),
        form(1, u"Controle de Talões"_s, u"TFrm_Taloes"_s, RecordForm),
        sub(1, u"Relatórios"_s),
        list(2, u"Relatório dos Talões"_s, u"TFrm_Relatorio47"_s),
        form(1, u"Feira Livre"_s, u"TFrm_Feira"_s, RecordForm),
        sub(1, u"Relatórios"_s),
        list(2, u"Relatório Feira Livre"_s, u"TFrm_Relatorio52"_s),
        dialog(2, u"Feira Livre Arrecadada por Período"_s, datas, 2, {}, Title),
        dialog(2, u"Feira Livre - Recebimentos por Período"_s, datas, 6, u"F E I R A  L I V R E"_s, Title),
        dialog(2, u"Feira Livre - Devedores por Período"_s, datas, 8, u"F E I R A  L I V R E"_s, Title),
        year(2, u"Feira Livre - Dívida Ativa por Ano"_s, dividaAno, YearTributo::Filtro, u"F E I R A  L I V R E"_s),
        dialog(2, u"Feira Livre - Recebimentos Dívida Ativa por Período"_s, datas, 10, u"F E I R A  L I V R E"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Feira Livre"_s, porContribuinte, 20, {}, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, porContribuinte, 4, {}, Title),
        sub(1, u"Feira - Inscrições"_s),
        form(2, u"Feira - Atividades"_s, u"TFrm_Feira_Atividades"_s, RecordForm),
        sub(2, u"Relatórios"_s),
        list(3, u"Relatório de Feira - Atividades"_s, u"TFrm_Relatorio89"_s),
        form(2, u"Feira - Inscrições"_s, u"TFrm_Feira_Inscricao"_s, RecordForm),
        sub(2, u"Relatórios"_s),
        list(3, u"Relatório de Feira - Inscrições"_s, u"TFrm_Relatorio90"_s),

        menu(u"Ce&mitérios"_s),
        form(1, u"Cemitérios"_s, u"TFrm_Cemiterios"_s, RecordForm),
        sub(1, u"Relatórios"_s),
        list(2, u"Relatório dos Cemitérios"_s, u"TFrm_Relatorio79"_s),
        form(1, u"Lotes"_s, u"TFrm_Lotes"_s, RecordForm),
        sub(1, u"Relatórios"_s),
        list(2, u"Relatório dos Lotes"_s, u"TFrm_Relatorio80"_s),
        sep(2),
        dialog(2, u"Guia de Sepultamento - Recebimentos por Período"_s, datas, 6, u"GUIA DE SEPULTAMENTO"_s, Title),
        dialog(2, u"Guia de Sepultamento - Devedores por Período"_s, datas, 8, u"GUIA DE SEPULTAMENTO"_s, Title),
        year(2, u"Guia de Sepultamento - Dívida Ativa por Ano"_s, dividaAno, YearTributo::Filtro, u"GUIA DE SEPULTAMENTO"_s),
        dialog(2, u"Guia de Sepultamento - Recebimentos Dívida Ativa por Período"_s, datas, 10, u"GUIA DE SEPULTAMENTO"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Guia de Sepultamento"_s, porContribuinte, 21, {}, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, porContribuinte, 4, {}, Title),
        sep(2),
        dialog(2, u"Venda de Lotes - Recebimentos por Período"_s, datas, 6, u"LOTE CEMITERIO"_s, Title),
        dialog(2, u"Venda de Lotes - Devedores por Período"_s, datas, 8, u"LOTE CEMITERIO"_s, Title),
        year(2, u"Venda de Lotes - Dívida Ativa por Ano"_s, dividaAno, YearTributo::Filtro, u"LOTE CEMITERIO"_s),
        dialog(2, u"Venda de Lotes - Recebimentos Dívida Ativa por Período"_s, datas, 10, u"LOTE CEMITERIO"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Venda de Lotes"_s, porContribuinte, 23, {}, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, porContribuinte, 4, {}, Title),
        sep(2),
        dialog(2, u"Taxa de Cemitério - Recebimentos por Período"_s, datas, 6, u"TAXA CEMITERIO"_s, Title),
        dialog(2, u"Taxa de Cemitério - Devedores por Período"_s, datas, 8, u"TAXA CEMITERIO"_s, Title),
        year(2, u"Taxa de Cemitério - Dívida Ativa por Ano"_s, dividaAno, YearTributo::Filtro, u"TAXA CEMITERIO"_s),
        dialog(2, u"Taxa de Cemitério - Recebimentos Dívida Ativa por Período"_s, datas, 10, u"TAXA CEMITERIO"_s, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - Taxa de Cemitério"_s, porContribuinte, 22, {}, Title),
        dialog(2, u"E X T R A T O  do Contribuinte - G E R A L"_s, porContribuinte, 4, {}, Title),

        menu(u"Transmissão - XMLs"_s),
        form(1, u"Gerar XMLs..."_s, u"TFrm_FiscoraXMLs"_s).step(MenuStep::PastaXML),

        menu(u"&Documentos"_s),
        form(1, u"Requerimento"_s, u"TFrm_Requerimentos"_s, RecordForm),
        sub(1, u"Relatórios"_s),
        list(2, u"Relatório dos Requerimentos"_s, u"TFrm_Relatorio65"_s),
        form(1, u"Ofício"_s, u"TFrm_Oficios"_s, RecordForm),
        sub(1, u"Relatórios"_s),
        list(2, u"Relatório dos Ofícios"_s, u"TFrm_Relatorio64"_s),
        form(1, u"Declaração"_s, u"TFrm_Declaracoes"_s, RecordForm),
        sub(1, u"Relatórios"_s),
        list(2, u"Relatório das Declarações"_s, u"TFrm_Relatorio63"_s),

        menu(u"&Bancos"_s),
        command(1, u"Identificação do Tributo no Código de Barras"_s, MenuStep::CodigosTributo),
        sub(1, u"Baixar Remessa Bancária"_s),
        baixa(2, u"Banco do Brasil"_s, 1),
        baixa(2, u"Caixa Econômica Federal"_s, 104),
        baixa(2, u"Bradesco"_s, 237),
        baixa(2, u"Bradesco - CNAB 400"_s, 2237),
        baixa(2, u"Banco do Nordeste"_s, 4),
        form(1, u"RCB800 - Banco do Brasil - Arrecadação via Lista de Débitos"_s, u"TFrm_RCB800"_s).step(MenuStep::PastaRemessaBB),

        menu(u"A&poio"_s),
        form(1, u"Atualizar Banco de Dados"_s, u"TFrm_AtualizarBanco"_s).step(MenuStep::AtualizaBanco),
        form(1, u"Atualizar Banco de Dados II"_s, u"TFrm_AtualizarBancoII"_s).step(MenuStep::AtualizaBanco),
        form(1, u"Atualizar Banco de Dados III"_s, u"TFrm_AtualizarBancoIII"_s).step(MenuStep::AtualizaBanco),
        form(1, u"Importação III"_s, u"TFrm_Importa3"_s, AdminOnly),
        form(1, u"Importaçao - Atual"_s, u"TFrm_ImportacaoKDAtual"_s, AdminOnly | Hidden),
        form(1, u"Importação - Lirotama"_s, u"TFrm_ImportacaoEspecial"_s, AdminOnly | Hidden),
        form(1, u"Importação de Campos Blob"_s, u"TFrm_ImportacaoBlob"_s, AdminOnly | Hidden),
        sub(1, u"Importação - Sorvalem"_s, Hidden),
        form(2, u"Importa"_s, u"TFrm_ImportacaoKDAntigo"_s, AdminOnly),
        sub(1, u"Importação - Ruvena"_s, Hidden),
        form(2, u"Importação - Ruvena"_s, u"TFrm_ImportaRUVENA"_s, AdminOnly),
        form(1, u"Importa Notas Avulsas - Sistema Antigo"_s, u"TFrm_ImportacaoNotaFiscal"_s, AdminOnly | Hidden),
        sub(1, u"Importação Fiscora K.D. Antigo - Caltiroba"_s, Hidden),
        form(2, u"Importar"_s, u"TFrm_ImportacaoKDAntigo"_s, AdminOnly),
        sub(1, u"Importação Fiscora K.D. Novo"_s, Hidden),
        form(2, u"Importação Geral"_s, u"TFrm_Importa1"_s, AdminOnly),
        form(2, u"- Importação Geral - "_s, u"TFrm_Importa"_s, AdminOnly | Hidden),
        sub(1, u"Importação - Dembuco"_s, Hidden),
        form(2, u"Importação Geral - Dembuco"_s, u"TFrm_Importa2"_s, AdminOnly),
        sub(1, u"Importação - TOMERU / DORVINA"_s, Hidden),
        form(2, u"Importação Geral - TOMERU / DORVINA"_s, u"TFrm_ImportaTOMERU"_s, AdminOnly),
        sub(1, u"Importação - Quelari"_s, Hidden),
        form(2, u"Importação Geral - Quelari"_s, u"TFrm_ImportaQuelari"_s, AdminOnly),
        sub(1, u"Importação - Molvaia"_s, Hidden),
        form(2, u"Importação Geral"_s, u"TFrm_ImportaMolvaia"_s, AdminOnly),
        sub(1, u"Importação - Lirotama"_s, Hidden),
        form(2, u"Atividades TLF"_s, u"TFrm_ExcelAtividadesTLF"_s),
        command(1, u"Nomeclaturas"_s, MenuStep::Nomenclaturas),

        menu(u"Refatoração"_s),
        form(1, u"Refatoração - 01"_s, u"TFrm_IndicesNovos"_s),
        form(1, u"Refatoração - 02"_s, u"TFrm_SPNovas"_s),
        form(1, u"Ajusta importação do IPTU"_s, u"TFrm_AjusteImportacao01"_s),

        menu(u"Apoio M."_s),
        sub(1, u"Empresa Nova"_s),
        form(2, u"Limpa tabelas"_s, u"TFrm_LimpaBancoGeral"_s),
        none(1, u"Mostra Usuário"_s),
    };

    // From here rows are pushed one by one, because parametro() adds one or three rows to t and so
    // can't stand inside a braced list. This caption takes the letter G, which is why "Geração"
    // further down has none. The letters still free on the bar are J, K, W, Y and Z, so a new menu
    // whose caption has none of them must go without or take a letter from another menu.
    t.push_back(menu(u"&Gestão"_s));
    // Each group needs its level 1 row first, since parametro() writes its form at level 2 and
    // relies on this row being the latest one above it.
    t.push_back(sub(1, u"Alíquotas"_s));
    // Worked through: the call adds the form at level 2, "Relatórios" at level 2 and "Relatório
    // Alíquota Terreno" at level 3. The form gets position 1 and "Relatórios" position 2 under
    // "Alíquotas"; the list gets position 1 under that "Relatórios". The five calls of this group
    // give ten direct children, with forms at the odd positions and report menus at the even ones.
    parametro(t, u"Alíquota Terreno..."_s, u"TFrm_AliquotaT"_s, u"Relatório Alíquota Terreno"_s, u"TFrm_Relatorio12"_s);
    parametro(t, u"Alíquota Edificação..."_s, u"TFrm_AliquotaE"_s, u"Relatório Alíquota Edificação"_s, u"TFrm_Relatorio13"_s);
    parametro(t, u"Alíquota ISSQN"_s, u"TFrm_AliquotaISSQN"_s, u"Relatório Alíquota ISSQN"_s, u"TFrm_Relatorio85"_s);
    parametro(t, u"Alíquota ITBI - Sem Financiamento"_s, u"TFrm_AliquotaITBI_SF"_s, u"Relatório Alíquota ITBI - Sem Financiamento"_s, u"TFrm_Relatorio101"_s);
    parametro(t, u"Alíquota ITBI - Com Financiamento"_s, u"TFrm_AliquotaITBI_CF"_s, u"Relatório Alíquota ITBI - Com Financiamento"_s, u"TFrm_Relatorio102"_s);
    // A new level 1 row closes the group before it. The next level 2 row then finds this row as
    // its parent, and the positions start again at 1.
    t.push_back(sub(1, u"Indexadores"_s));
    parametro(t, u"IGPM..."_s, u"TFrm_IGPM"_s, u"Relatório IGPM"_s, u"TFrm_Relatorio17"_s);
    parametro(t, u"IPCA..."_s, u"TFrm_IPCA"_s, u"Relatório IPCA"_s, u"TFrm_Relatorio18"_s);
    // The window of a form and the window of its report are two separate arguments with no rule
    // linking their names, so both have to be checked when one of these lines is copied for a new
    // factor.
    t.push_back(sub(1, u"Fatores"_s));
    parametro(t, u"Localização..."_s, u"TFrm_FLOCALIZACAO"_s, u"Relatório Localização"_s, u"TFrm_Relatorio19"_s);
    parametro(t, u"Conservação..."_s, u"TFrm_FConservacao"_s, u"Relatório Conservação"_s, u"TFrm_Relatorio20"_s);
    parametro(t, u"Pedologia..."_s, u"TFrm_FPedologia"_s, u"Relatório Pedologia"_s, u"TFrm_Relatorio21"_s);
    parametro(t, u"Topografia..."_s, u"TFrm_FTopografia"_s, u"Relatório Topografia"_s, u"TFrm_Relatorio22"_s);
    parametro(t, u"Situação..."_s, u"TFrm_FSituacao"_s, u"Relatório Situação"_s, u"TFrm_Relatorio23"_s);
    parametro(t, u"Tipo Imóvel..."_s, u"TFrm_FTipoImovel"_s, u"Relatório Tipo Imóvel"_s, u"TFrm_Relatorio24"_s);
    t.push_back(sub(1, u"Taxas"_s));
    parametro(t, u"Taxa Expediente..."_s, u"TFrm_TExpediente"_s, u"Relatório Taxa Expediente"_s, u"TFrm_Relatorio14"_s);
    parametro(t, u"Taxa Limpeza..."_s, u"TFrm_TLimpeza"_s, u"Relatório Taxa Limpeza"_s, u"TFrm_Relatorio15"_s);
    parametro(t, u"Taxa Melhoria..."_s, u"TFrm_TMELHORIA"_s, u"Relatório Taxa Melhoria"_s, u"TFrm_Relatorio16"_s);
    // The report captions here are not built from the form captions: "Desconto IPTU" goes with
    // "Relatório dos Descontos do IPTU". parametro() uses both texts exactly as given.
    t.push_back(sub(1, u"Descontos"_s));
    parametro(t, u"Desconto IPTU"_s, u"TFrm_DescontoIPTU"_s, u"Relatório dos Descontos do IPTU"_s, u"TFrm_Relatorio67"_s);
    parametro(t, u"Desconto TLF"_s, u"TFrm_DescontoTLF"_s, u"Relatório dos Descontos da TLF"_s, u"TFrm_Relatorio68"_s);
    parametro(t, u"Desconto TAXI"_s, u"TFrm_DescontoTaxi"_s, u"Relatório dos Descontos do TAXI"_s, u"TFrm_Relatorio69"_s);
    // The group and its first form have the same caption, and this is harmless to the structure
    // because parents are found by row index and never by caption.
    t.push_back(sub(1, u"Receitas Contábeis"_s));
    parametro(t, u"Receitas Contábeis"_s, u"TFrm_Receitas"_s, u"Relatório das Receitas Contábeis"_s, u"TFrm_Relatorio66"_s);
    // The row before this one is a list at level 3, yet going back to level 2 needs no closing
    // mark: the parent is again the latest level 1 row, "Receitas Contábeis". This form becomes
    // its third child, after the parameter form and its "Relatórios", and the next one its fourth.
    t.push_back(form(2, u"Importa Receitas Novas"_s, u"TFrm_Excel23"_s));
    t.push_back(form(2, u"Ajusta Receitas"_s, u"TFrm_EmentarioReceitaLDO"_s));
    t.push_back(sub(1, u"Cálculo TLF"_s));
    parametro(t, u"Cálculo TLF"_s, u"TFrm_Calculo_TLF"_s, u"Relatório Cálculo TLF"_s, u"TFrm_Relatorio43"_s);
    // Pushed directly, because these two forms have no report list and are not record forms: their
    // flags are AdminOnly alone, while parametro() would add RecordForm as well.
    t.push_back(form(2, u"Repete Itens do Cálculo da TLF para outro exercício"_s, u"TFrm_RepeteCalculoTLF"_s, AdminOnly));
    t.push_back(form(2, u"Exclui Itens do Cálculo da TLF"_s, u"TFrm_ExcluiCalculoTLF"_s, AdminOnly));
    t.push_back(sub(1, u"Tipos Táxi"_s));
    parametro(t, u"Tipos de Táxi"_s, u"TFrm_Taxi_Tipos"_s, u"Relatório dos Tipos de Táxi"_s, u"TFrm_Relatorio57"_s);
    t.push_back(sub(1, u"Cálculo TÁXI"_s));
    parametro(t, u"Cálculo TÁXI"_s, u"TFrm_CalculoTaxi"_s, u"Relatório Cálculo TÁXI"_s, u"TFrm_Relatorio83"_s);
    t.push_back(sub(1, u"Tabela - I R R F"_s));
    // The only call without a report, so parametro() returns after the form. The group ends up
    // with a single child and no "Relatórios" menu.
    parametro(t, u"Tabela - I R R F"_s, u"TFrm_IRRF"_s);
    t.push_back(sub(1, u"Cálculo Cemitério"_s));
    parametro(t, u"Cálculo Cemitério"_s, u"TFrm_Calculo_Cemiterio"_s, u"Relatório Cálculo Cemitério"_s, u"TFrm_Relatorio84"_s);
    t.push_back(sub(1, u"Assinaturas"_s));
    parametro(t, u"Assinaturas"_s, u"TFrm_Assinaturas"_s, u"Relatório das Assinaturas"_s, u"TFrm_Relatorio59"_s);
    // Back at level 1, so the three publishing rows are direct children of "Gestão" and not of
    // "Assinaturas". After the twelve groups they take positions 13, 14 and 15. They share one
    // step and differ in their window.
    t.push_back(form(1, u"Publicar Certidões ON-LINE"_s, u"TFrm_PublicarCertidao"_s).step(MenuStep::Publicar));
    t.push_back(form(1, u"Publicar Certidões de Imóveis ON-LINE"_s, u"TFrm_PublicarCertidaoImovel"_s).step(MenuStep::Publicar));
    t.push_back(form(1, u"Publicar TLF - ON-LINE"_s, u"TFrm_PublicarTLF"_s).step(MenuStep::Publicar));

    // A second braced list for the menus that come after "Gestão" on the bar. Its levels are not
    // resolved on their own; parents are worked out only after it is joined to t. The last two
    // rows are commands at level 0, entries without children. "Empresas" carries Popup yet still
    // counts as a top-level row: "&Sair" gets position 26 and "Empresas" 27.
    const std::vector<MenuItem> rest{
        menu(u"Geração"_s),
        sub(1, u"I P T U"_s),
        form(2, u"Gerar - I P T U"_s, u"TFrm_GerarIPTU"_s, AdminOnly),
        form(2, u"Gerar - I P T U por Inscrição"_s, u"TFrm_GerarIPTU_Inscricao"_s, AdminOnly),
        form(2, u"Excluir - I P T U"_s, u"TFrm_ExcluirIPTU"_s, AdminOnly),
        form(2, u"Excluir - IPTU por Inscrição"_s, u"TFrm_ExcluirIPTU_2"_s, AdminOnly),
        form(2, u"Calcular - I P T U"_s, u"TFrm_CalcularIPTU"_s, AdminOnly),
        form(2, u"Verifica Alíquota do IPTU - Não Recalcula."_s, u"TFrm_VerificaAliquota"_s, AdminOnly),
        sub(1, u"T L F"_s),
        geracao(2, u"Gerar - T L F"_s, u"1"_s, u"G"_s),
        geracao(2, u"Excluir - T L F"_s, u"1"_s, u"E"_s),
        sub(1, u"T Á X I"_s),
        geracao(2, u"Gerar - T Á X I"_s, u"2"_s, u"G"_s),
        geracao(2, u"Excluir - T Á X I "_s, u"2"_s, u"E"_s),
        sub(1, u"Taxa de Cemitério"_s),
        geracao(2, u"Gerar - Taxa de Cemitério"_s, u"3"_s, u"G"_s),
        geracao(2, u"Excluir - Taxa de Cemitério"_s, u"3"_s, u"E"_s),
        sub(1, u"TSE / TRE"_s),
        form(2, u"TSE / TRE - 2020/2022"_s, u"TFrm_TSE_TRE"_s).step(MenuStep::PastaTSE),

        menu(u"&Usuários"_s),
        form(1, u"Usuários..."_s, u"TFrm_Usuarios"_s, RecordForm | AdminOnly).step(MenuStep::Usuarios),
        sub(1, u"Relatórios"_s),
        list(2, u"Relatório dos Usuários"_s, u"TFrm_Relatorio9"_s),

        menu(u"Acesso Remoto"_s),
        command(1, u"Acesso Remoto"_s, MenuStep::AcessoRemoto),

        command(0, u"&Sair"_s, MenuStep::Sair),
        command(0, u"Empresas"_s, MenuStep::Empresas, Popup),
    };
    // Added at the end to keep the bar order. The first row of rest has level 0, which ends
    // "Gestão"; if it began with level 1, that row would become one more child of "Gestão". The
    // rows are copied, as rest is const.
    t.insert(t.end(), rest.begin(), rest.end());
    // The rows leave here without usable parent and order values. Callers should go through
    // menuItems(), which fills them in.
    return t;
}

}  // namespace

// Gives the window name only for the kinds that open one. For sub-menus, separators, rows without
// action and commands it returns an empty string, so callers can test isEmpty() instead of knowing
// the kinds.
QString MenuItem::target() const
{
    // The kind decides, not whether window is filled: a Command row would give an empty result
    // even with a window set.
    switch (kind) {
    case MenuKind::OpenForm:
    case MenuKind::ListReport:
    case MenuKind::SelectionDialog:
    case MenuKind::YearReport: return window;
    // A kind added to MenuKind later also ends up here and reports no window. Because of the
    // default the compiler won't warn about it, so a new kind that opens a window needs its own
    // case above.
    default: return {};
    }
}

// Looks at this row alone. A row inside a Hidden sub-menu can return true, as "Importa" in the
// "A&poio" menu does, so a caller walking the list must also take the parents into account.
bool MenuItem::visibleFor(int codigoCliente) const
{
    // Without Hidden the client code plays no part: a row with a clientCode but no Hidden flag is
    // visible for all clients. To limit a row to one client it needs both.
    if (!has(Hidden)) return true;
    // A Hidden row with clientCode 25 is visible for client 25 and not for client 1. The test
    // against 0 matters when codigoCliente is itself 0: without it, Hidden rows that name no
    // client would match and appear.
    return clientCode != 0 && clientCode == codigoCliente;
}

// The one place to get the finished rows. The reference stays valid until the program ends, so
// callers may keep pointers to rows. The parent of a row is an index into exactly this list; a
// sorted or filtered copy would make those indexes point at the wrong rows.
const std::vector<MenuItem>& menuItems()
{
    // The lambda runs on the first call, and the language makes this initialisation happen once
    // even when several threads call at the same time. Later calls cost only the return. The list
    // is const after that, so anything that varies, such as the client, has to be asked per row
    // and can't be stored here.
    static const std::vector<MenuItem> items = [] {
        auto t = table();
        std::vector<int> lastAtLevel;  // index of the latest row seen at each depth
        // Indexed by row number, not by level: childCount[6] counts the direct children of row 6
        // seen so far. It is sized after table() has returned, so it has one counter for each row.
        std::vector<int> childCount(t.size(), 0);
        // Rows of level 0 have parent -1, which can't serve as an index into childCount, so they
        // need a counter of their own.
        int topCount = 0;
        // One pass is enough because a parent always stands before its children. The size is
        // turned into int to match parent, which has to be able to hold -1.
        for (int i = 0; i < int(t.size()); ++i) {
            // A reference, since parent and order are written into t itself; with a copy both
            // values would be lost at the end of each turn.
            auto& row = t[i];
            // Makes room for this depth and drops what was remembered about deeper ones. After a
            // level 3 list the size is 4; a level 1 row cuts it to 2, so nothing below can attach
            // to a menu that has already been closed. Levels must be 0 or higher.
            lastAtLevel.resize(row.level + 1);
            lastAtLevel[row.level] = i;
            // The parent is the latest row one level up. If a level is skipped, for example 0
            // followed by 2, resize() has just filled the gap at level 1 with 0, and the row
            // silently becomes a child of row 0. Nothing reports this, so levels must go deeper
            // one step at a time.
            row.parent = row.level == 0 ? -1 : lastAtLevel[row.level - 1];
            // Positions start at 1, because the counter is raised before it is read. Hidden rows
            // and separators are counted too, so a position is the place in the full table and not
            // in the menu a given client sees. For the first rows: "Ó&rgão" is 1, its form 1, its
            // "Relatórios" 2, the list inside 1, and "&Contribuintes" 2.
            row.order = row.parent < 0 ? ++topCount : ++childCount[row.parent];
        }
        return t;
    }();
    return items;
}

// Gives the caption as plain text, for places that don't read & as a letter mark: "Tá&xi" becomes
// "Táxi" and "Ó&rgão" becomes "Órgão".
QString captionWithoutAccelerator(const QString& caption)
{
    // Works on its own QString, as caption is const; the text of the row keeps its mark.
    QString text = caption;
    // Finds the first & only. One mark per caption is assumed: "&A &B" would come back as "A &B",
    // while a doubled "A && B" would give "A & B".
    const auto at = text.indexOf(u'&');
    // indexOf() returns -1 when there is no mark, as in "Geração", and the caption then goes back
    // unchanged. A mark in first place gives 0, so the test has to be >= 0; with > 0, "&Bancos"
    // would keep its &.
    if (at >= 0) text.remove(at, 1);
    return text;
}

}  // namespace core::menu
