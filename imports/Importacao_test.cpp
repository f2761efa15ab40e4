/*
 * Tests the import engine without a form or a side file: sections are put together by hand over
 * sources that hold their rows in memory. roda() checks the sections, runs them inside a BatchRun
 * on the main connection, and keeps the engine, the refusals and the captions for the test to
 * read. The cases cover what happens to a row that is skipped, refused or too long, when one
 * refusal undoes the whole run, and how refusals spread to rows that refer to a refused one. Value
 * conversion is tested apart, with no database.
 */
#include "core/runs/BatchRun.h"
#include "imports/Importacao.h"
#include "imports/testing/ImportacaoFixture.h"

using imports::testing::ImportacaoFixture;

namespace {

// Rows held by the test, handed over one at a time; breaks off before row `quebraEm` when given.
class FonteDeTeste : public imports::FonteLinhas {
public:
    // quebraEm counts rows from 1, and 0 means the source does not break off.
    FonteDeTeste(QList<QVariantList> linhas, int quebraEm = 0) : linhas_(std::move(linhas)), quebraEm_(quebraEm) {}
    void abre() override {}
    QStringList colunas() const override { return {"CODIGO", "NOME", "DATA"}; }
    qint64 passos() override { return linhas_.size(); }
    qint64 passoAtual() const override { return lidas_; }
    bool proxima(QVariantList& valores) override
    {
        // Checked before the end of the list and before the row is taken: with 4, three rows are
        // handed over and the fourth call throws.
        if (quebraEm_ && lidas_ + 1 == quebraEm_) throw fw::Error("arquivo interrompido");
        if (lidas_ == linhas_.size()) return false;
        // The counter moves with the row, so passoAtual() is the number of rows handed over so
        // far.
        valores = linhas_[lidas_++];
        return true;
    }
    QString nomeDoRegistro(qint64 numero) const override { return QStringLiteral("linha %1").arg(numero); }

private:
    QList<QVariantList> linhas_;
    int quebraEm_;
    qint64 lidas_ = 0;
};

// Rows as a file holds them between blank lines: a row is named by its own line, known only once it is read.
class FonteComLinhasEmBranco : public imports::FonteLinhas {
public:
    explicit FonteComLinhasEmBranco(QList<std::pair<int, QVariantList>> linhas) : linhas_(std::move(linhas)) {}
    void abre() override {}
    QStringList colunas() const override { return {"CODIGO", "NOME", "DATA"}; }
    qint64 passos() override { return linhas_.size(); }
    qint64 passoAtual() const override { return lidas_; }
    bool proxima(QVariantList& valores) override
    {
        if (lidas_ == linhas_.size()) return false;
        valores = linhas_[lidas_++].second;
        return true;
    }
    // Ignores the number it is given and uses the line of the row read last. The name is therefore
    // right only until the next row is read; before the first it is "linha 0".
    QString nomeDoRegistro(qint64) const override
    {
        return QStringLiteral("linha %1").arg(lidas_ ? linhas_[lidas_ - 1].first : 0);
    }

private:
    QList<std::pair<int, QVariantList>> linhas_;
    qint64 lidas_ = 0;
};

class Importacao : public ImportacaoFixture {
protected:
    // The section most tests start from. Its four rows are stored, skipped for want of a code,
    // refused by a rule, and stored. The mode is left at its default, which empties the table
    // first. Tests copy it and take away or replace what they do not need.
    imports::Secao ruas(int quebraEm = 0)
    {
        imports::Secao s;
        s.legenda = imports::legendaDe("ruas");
        s.tabela = "LOGRADOUROS";
        s.colunas = {"I_IDLOGRADOURO", "LOGRADOURO", "BAIRRO"};
        // Each call makes a new source that starts at the first row, so a section can be copied
        // and run more than once.
        s.fonte = [quebraEm] {
            return std::make_unique<FonteDeTeste>(QList<QVariantList>{{"1", "RUA A", "X"}, {"", "SEM CÓDIGO", "Y"},
                                                                      {"3", "RUA C", "RECUSE"}, {"4", "RUA D", "Z"}},
                                                  quebraEm);
        };
        // Picks the source column by name, written here in another case than the source's NOME.
        s.regras["LOGRADOURO"] = imports::regras::coluna("nome");
        // Rules see the row as the source gave it: column 2 is headed DATA there but feeds BAIRRO
        // here, so "X" becomes "BAIRRO X".
        s.regras["BAIRRO"] = [](const imports::Linha& l) {
            if (l.valor(2) == "RECUSE") throw imports::Recusa("bairro recusado");
            return QVariant(QStringLiteral("BAIRRO ") + l.valor(2).toString());
        };
        s.pula = [](const imports::Linha& l) { return l.valor(0).toString().isEmpty(); };
        return s;
    }
    // True when the run was kept, false when it was undone. The refusals are those of the latest
    // call, while the captions add up over all calls in a test.
    bool roda(const QList<imports::Secao>& secoes)
    {
        // Held as a member so that contagens() and resumo() can still be asked after the run.
        importacao = std::make_unique<imports::Importacao>(*dm.KDConnection, secoes);
        // Comes before passos() and executa(), so a section that does not fit its table is found
        // before the run begins.
        importacao->verifica();
        core::BatchRun run(nullptr, nullptr, *dm.KDConnection);
        const bool ok = run.execute(int(importacao->passos()), [&](core::BatchRun& r) {
            importacao->executa(r, [this](const QString& legenda) { legendas << legenda; });
        });
        refusals = run.counts().refusals;
        return ok;
    }
    std::unique_ptr<imports::Importacao> importacao;
    QStringList refusals;
    QStringList legendas;  // the status captions in the order shown
};

}  // namespace

TEST_F(Importacao, RulesPickConvertSkipAndRefuseRowsAndTheCountsSayWhatHappened)
{
    // This row has to disappear, which shows that the section emptied the table before filling it.
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (9, 'VELHA')");
    ASSERT_TRUE(roda({ruas()})) << messages.last().toStdString();
    const imports::ContagemSecao& c = importacao->contagens()[0];
    EXPECT_EQ(c.legenda, "R U A S");
    // The four rows read are accounted for once each: 2 stored, 0 already present, 1 skipped and 1
    // refused.
    EXPECT_EQ((QList<qint64>{c.lidas, c.importadas, c.jaPresentes, c.puladas, c.recusadas}), (QList<qint64>{4, 2, 0, 1, 1}));
    EXPECT_EQ(refusals, QStringList{"R U A S, linha 3: bairro recusado"});
    EXPECT_EQ(scalar("SELECT CAST(LIST(I_IDLOGRADOURO || ':' || LOGRADOURO || ':' || BAIRRO, ' ') AS VARCHAR(200)) FROM LOGRADOUROS").toString().toStdString(),
              "1:RUA A:BAIRRO X 4:RUA D:BAIRRO Z");
}

// An import of several tables fills the ones it empties whole or not at all: a row of one of them the database
// refuses undoes the run, every refused row of the run told; the tables keep what they held. A row its own rules
// leave out, or refused where a section only adds, is listed and the rest kept.
TEST_F(Importacao, ARefusedRowOfATableAnImportOfSeveralEmptiesUndoesTheRunTellingEachRefusedRow)
{
    // One old row in each table. They are the sign of an undone run: after it, exactly these two
    // must be back.
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (9, 'VELHA')");
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (8, 'ANTIGO')");
    imports::Secao donos;
    donos.legenda = "DONOS";
    donos.tabela = "CONTRIBUINTES";
    donos.colunas = {"I_IDCONTRIBUINTE", "CONTRIBUINTE"};
    donos.fonte = [] { return std::make_unique<FonteDeTeste>(QList<QVariantList>{{"1", "ANA", ""}, {"2", "RUI", ""}}); };
    // The same two rows, but added to what is there, with a rule that refuses the second.
    imports::Secao acrescenta = donos;
    acrescenta.modo = imports::Secao::Modo::Acrescenta;
    acrescenta.chave = {"I_IDCONTRIBUINTE"};
    acrescenta.regras["CONTRIBUINTE"] = [](const imports::Linha& l) -> QVariant {
        if (l.valor(1) == "RUI") throw imports::Recusa("dono recusado");
        return l.valor(1);
    };
    // The street section without its skip and its refusing rule, so that the one thing left to go
    // wrong is the length of a name.
    imports::Secao longa = ruas();
    longa.pula = {};
    longa.regras.remove("BAIRRO");
    longa.colunas = {"I_IDLOGRADOURO", "LOGRADOURO"};
    longa.fonte = [] {
        return std::make_unique<FonteComLinhasEmBranco>(
            QList<std::pair<int, QVariantList>>{{2, {"1", "RUA A", ""}}, {5, {"2", QString(60, QChar(u'Ç')), ""}}});
    };
    // The message counts characters, not bytes: in UTF-8 each Ç takes two, and the 60 would be
    // 120.
    const QString grande = "R U A S, linha 5: o valor de LOGRADOURO tem 60 caracteres, e a coluna comporta 50";
    // The order of the sections varies so that the long row comes both before and after the other
    // table is filled. In the third case the run goes on past it, since the later section's
    // refusal must be told as well. The last two cases are refusals that do not undo anything.
    const struct {
        const char* caso;
        QList<imports::Secao> secoes;
        QStringList recusas;
        bool grava;
    } casos[] = {
        {"in the first emptied table", {longa, donos}, {grande}, false},
        {"in the last emptied table", {donos, longa}, {grande}, false},
        {"with an appending section's", {longa, donos, acrescenta}, {grande, "DONOS, linha 2: dono recusado"}, false},
        {"a rule's own refusal", {ruas(), donos}, {"R U A S, linha 3: bairro recusado"}, true},
        {"in an appending section alone", {acrescenta}, {"DONOS, linha 2: dono recusado"}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        messages.clear();
        EXPECT_EQ(roda(c.secoes), c.grava);
        EXPECT_EQ(refusals, c.recusas);
        // A run that was kept has changed the tables, so the starting rows are restored for the
        // next case.
        if (c.grava) {
            exec("DELETE FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE <> 8");
            exec("DELETE FROM LOGRADOUROS WHERE I_IDLOGRADOURO <> 9");
            // Inserts only if the table is empty. After {ruas, donos} both old rows are gone and
            // must return; after the appending section alone they are still there, and a second
            // insert would repeat the key.
            exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) SELECT 9, 'VELHA' FROM RDB$DATABASE WHERE NOT EXISTS "
                 "(SELECT 1 FROM LOGRADOUROS)");
            exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) SELECT 8, 'ANTIGO' FROM RDB$DATABASE WHERE NOT "
                 "EXISTS (SELECT 1 FROM CONTRIBUINTES)");
            continue;
        }
        // Stops here if nothing was said, as the next line needs a last message.
        ASSERT_FALSE(messages.texts().isEmpty());
        EXPECT_EQ(messages.last().toStdString(),
                  QStringLiteral("Atenção, procedimento cancelado!\r\r%1 linha(s) recusada(s). A importação esvazia e preenche "
                                 "as tabelas: ou grava todas as linhas, ou nenhuma.\r\r%2\r\rNenhuma alteração foi gravada.")
                      .arg(c.recusas.size())
                      .arg(c.recusas.join('\r'))
                      .toStdString());
        // The old keys alone: neither the deletion nor the rows stored before the refusal remain.
        EXPECT_EQ(scalar("SELECT LIST(I_IDLOGRADOURO) FROM LOGRADOUROS").toString(), "9");
        EXPECT_EQ(scalar("SELECT LIST(I_IDCONTRIBUINTE) FROM CONTRIBUINTES").toString(), "8");
    }
}

// A row that points at a row refused earlier in the run (its column named as that table's key holds the refused
// key) is refused too, naming the column and the refused row, and so are the rows pointing at it in turn; the rest
// are kept. A key another section of the refused row's table stores after all is there to point at.
TEST_F(Importacao, ARowPointingAtARefusedRowIsRefusedNamingItAndTheRestKept)
{
    // B refers to street "003" while the refused key was read as "3". They must be taken as the
    // same key, and the message writes it as 3.
    imports::Secao imoveis;
    imoveis.legenda = "IMOVEIS";
    imoveis.tabela = "IMOVEIS";
    imoveis.colunas = {"IDIMOVEL", "I_IDLOGRADOURO"};
    imoveis.fonte = [] {
        return std::make_unique<FonteDeTeste>(QList<QVariantList>{{"A", "1", ""}, {"B", "003", ""}, {"C", "4", ""}});
    };
    // One debt of the property that gets refused and one of a property that is kept, to follow the
    // refusal one table further.
    imports::Secao debitos;
    debitos.legenda = "DEBITOS";
    debitos.tabela = "IPTU";
    debitos.colunas = {"IDIMOVEL", "PARCELA", "ANO"};
    debitos.modo = imports::Secao::Modo::Acrescenta;
    debitos.fonte = [] {
        return std::make_unique<FonteDeTeste>(QList<QVariantList>{{"B", "01", "2014"}, {"C", "01", "2014"}});
    };
    // Stores street 3 after the first section has refused it. It has to stand before the
    // properties in the list, since a row is judged by what has been stored when its turn comes.
    imports::Secao ruaC;
    ruaC.legenda = "RUA C";
    ruaC.tabela = "LOGRADOUROS";
    ruaC.colunas = {"I_IDLOGRADOURO", "LOGRADOURO"};
    ruaC.modo = imports::Secao::Modo::Acrescenta;
    ruaC.fonte = [] { return std::make_unique<FonteDeTeste>(QList<QVariantList>{{"3", "RUA C", ""}}); };
    const QString rua3 = "R U A S, linha 3: bairro recusado";
    const QString imovelB = "IMOVEIS, linha 2: I_IDLOGRADOURO 3 aponta para um registro recusado de LOGRADOUROS (R U A S, linha 3)";
    const QString debitoB = "DEBITOS, linha 1: IDIMOVEL B aponta para um registro recusado de IMOVEIS (IMOVEIS, linha 2)";
    // The last two fields are the property keys expected in IMOVEIS and in IPTU. In the first case
    // street 3 takes property B with it, and B takes its debt; in the second all of them stay.
    const struct {
        const char* caso;
        QList<imports::Secao> secoes;
        QStringList recusas;
        const char* imoveis;
        const char* debitos;
    } casos[] = {
        {"a street refused", {ruas(), imoveis, debitos}, {rua3, imovelB, debitoB}, "A,C", "C"},
        {"a street refused and then stored", {ruas(), ruaC, imoveis, debitos}, {rua3}, "A,B,C", "B,C"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The debts section only adds, so the rows of the case before would otherwise still be
        // here.
        exec("DELETE FROM IPTU");
        ASSERT_TRUE(roda(c.secoes)) << messages.last().toStdString();
        EXPECT_EQ(refusals, c.recusas);
        EXPECT_EQ(scalar("SELECT CAST(LIST(IDIMOVEL, ',') AS VARCHAR(100)) FROM (SELECT IDIMOVEL FROM IMOVEIS ORDER BY 1)").toString(), c.imoveis);
        EXPECT_EQ(scalar("SELECT CAST(LIST(IDIMOVEL, ',') AS VARCHAR(100)) FROM (SELECT IDIMOVEL FROM IPTU ORDER BY 1)").toString(), c.debitos);
    }
    // Still the summary of the last case, where street 3 was stored and no property was refused.
    const QString resumo = importacao->resumo();
    EXPECT_TRUE(resumo.contains("IMOVEIS: 3 lido(s), 3 importado(s), 0 já existente(s), 0 pulado(s), 0 recusado(s)"))
        << resumo.toStdString();
    // Runs the first case again for its summary: a refusal caused by another refusal is counted in
    // the total and told apart on a line of its own.
    ASSERT_TRUE(roda({ruas(), imoveis, debitos}));
    EXPECT_TRUE(importacao->resumo().contains("IMOVEIS: 3 lido(s), 2 importado(s), 0 já existente(s), 0 pulado(s), 1 recusado(s)\r"
                                              "    1 recusado(s) por apontar para registro(s) recusado(s)"))
        << importacao->resumo().toStdString();
}

TEST_F(Importacao, ASourceThatBreaksOffRollsEverythingBackNamingTheRecord)
{
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (9, 'VELHA')");
    // Rows 1 to 3 are dealt with before the source throws at the fourth, so there is a deletion
    // and a stored row to undo.
    EXPECT_FALSE(roda({ruas(4)}));
    // The record named is the one being fetched when the source broke off, though it was never
    // handed over.
    EXPECT_TRUE(messages.last().contains("R U A S, linha 4")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("arquivo interrompido")) << messages.last().toStdString();
    EXPECT_EQ(scalar("SELECT LIST(I_IDLOGRADOURO) FROM LOGRADOUROS").toString(), "9");
}

TEST_F(Importacao, ARowTheDatabaseRefusesIsNamedByTheRecordItCameFrom)
{
    // One table alone is emptied here, and then a row that is too long is left out and the rest
    // kept, unlike in an import of several.
    imports::Secao s = ruas();
    s.pula = {};
    s.regras.remove("BAIRRO");
    s.colunas = {"I_IDLOGRADOURO", "LOGRADOURO"};
    s.fonte = [] {
        return std::make_unique<FonteComLinhasEmBranco>(QList<std::pair<int, QVariantList>>{
            {2, {"1", "RUA A", ""}}, {5, {"2", QString(900, QChar(u'Ç')), ""}}, {9, {"3", "RUA C", ""}}});
    };
    ASSERT_TRUE(roda({s})) << messages.last().toStdString();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].startsWith("R U A S, linha 5: ")) << refusals[0].toStdString();
    EXPECT_EQ(scalar("SELECT LIST(I_IDLOGRADOURO) FROM LOGRADOUROS").toString(), "1,3");
}

TEST(PrefixCopy, ConvertsByTheTargetColumnsPrefix)
{
    using Tipo = core::CampoBloco::Tipo;
    // One target column of each type, as the name's prefix tells them: I_ integer, N_ number, D_
    // date, and text without one.
    const imports::ColunaDestino inteiro{"I_X", 0, {"I_X", Tipo::Inteiro}}, numero{"N_X", 0, {"N_X", Tipo::Numero, 0, 2}},
        data{"D_X", 0, {"D_X", Tipo::Data}}, texto{"X", 0, {"X", Tipo::Texto, 10}};
    // A null becomes zero in integer and number columns, but stays null in date and text columns,
    // as the checks further down show.
    EXPECT_EQ(imports::converte(QVariant(), inteiro).toLongLong(), 0);
    EXPECT_EQ(imports::converte(" 42 ", inteiro).toLongLong(), 42);
    EXPECT_EQ(imports::converte(QVariant(), numero).value<fw::Decimal>(), fw::Decimal());
    // Text follows the Brazilian form, dot for thousands and comma for decimals. The half is
    // rounded up: 1234.565 gives 1234.57, where rounding to the even digit would give 1234.56.
    EXPECT_EQ(imports::converte("1.234,565", numero).value<fw::Decimal>(), fw::Decimal::fromString("1234.57"));
    // As a double 0.29 lies slightly below its written value, so cutting it to two places would
    // give 0.28.
    EXPECT_EQ(imports::converte(0.29, numero).value<fw::Decimal>(), fw::Decimal::fromString("0.29"));
    EXPECT_TRUE(imports::converte(QVariant(), data).isNull());
    // The day comes first: this is 5 March, not 3 May.
    EXPECT_EQ(imports::converte("05/03/2021", data).toDate(), QDate(2021, 3, 5));
    EXPECT_EQ(imports::converte(QDate(2021, 3, 5), texto).toString(), "2021-03-05");
    EXPECT_TRUE(imports::converte(QVariant(), texto).isNull());
    // Text that is not wholly a value of the column's type throws instead of turning into zero or
    // null: a number followed by a letter, a word, and a day that does not exist.
    for (const auto& [valor, coluna] : {std::pair{QVariant("1X"), inteiro}, std::pair{QVariant("abc"), numero},
                                        std::pair{QVariant("31/02/2021"), data}})
        EXPECT_THROW(imports::converte(valor, coluna), fw::Error) << valor.toString().toStdString();
}

TEST_F(Importacao, EachSectionShowsItsCaptionAndThenItsEndCaption)
{
    imports::Secao propria = ruas();
    propria.legenda = "OUTRAS";
    // Adds to the table the first section has just filled, so the streets stored there are not
    // deleted again. Its key lets the same streets be recognised as present.
    propria.modo = imports::Secao::Modo::Acrescenta;
    propria.chave = {"I_IDLOGRADOURO"};
    // Shown exactly as given. The first section sets none, and its end caption is made from its
    // own caption with "F I M  -  " in front.
    propria.legendaFim = "F I M  -  OUTRAS RUAS";
    ASSERT_TRUE(roda({ruas(), propria})) << messages.last().toStdString();
    EXPECT_EQ(legendas, (QStringList{"R U A S", "F I M  -  R U A S", "OUTRAS", "F I M  -  OUTRAS RUAS"}));
}
