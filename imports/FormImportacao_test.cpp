/*
 * Checks that a failing import is refused as a whole and leaves the table as it was. A small
 * import form with one section of two rows can throw at two points: while its sections are being
 * built, or while the second row is read. The test drives it through both points with four kinds
 * of thrown value, and then runs a form that does not fail. One row put into LOGRADOUROS
 * beforehand shows each time whether anything was changed.
 */
#include "imports/FormImportacao.h"
#include "imports/testing/ImportacaoFixture.h"
#include <new>
#include <stdexcept>

using imports::testing::ImportacaoFixture;

namespace {

// Two streets; `falha` is thrown on reading the second, or on asking for the sections when `antes`.
class ImportacaoQueFalha : public imports::FormImportacao {
public:
    ImportacaoQueFalha() : FormImportacao(nullptr, {}) {}
    // Left empty, the run succeeds; both places that call it test it first.
    std::function<void()> falha;
    bool antes = false;

protected:
    class Ruas : public imports::FonteLinhas {
    public:
        explicit Ruas(std::function<void()> falha) : falha_(std::move(falha)) {}
        void abre() override {}
        QStringList colunas() const override { return {"CODIGO", "NOME"}; }
        qint64 passos() override { return 2; }
        qint64 passoAtual() const override { return lidas_; }
        bool proxima(QVariantList& valores) override
        {
            if (lidas_ == 2) return false;
            // The count goes up before the throw, so the first row has already been handed over
            // when the second one fails.
            if (++lidas_ == 2 && falha_) falha_();
            valores = {lidas_, QStringLiteral("RUA %1").arg(lidas_)};
            return true;
        }

    private:
        std::function<void()> falha_;
        int lidas_ = 0;
    };

    QList<imports::Secao> secoes() override
    {
        if (antes && falha) falha();
        imports::Secao s;
        s.legenda = imports::legendaDe(QStringLiteral("RUAS"));
        s.tabela = QStringLiteral("LOGRADOUROS");
        s.colunas = {"I_IDLOGRADOURO", "LOGRADOURO"};
        // The lambda keeps its own copy of the function, and each call makes a new source whose
        // count starts at 0.
        s.fonte = [f = antes ? std::function<void()>() : falha] { return std::make_unique<Ruas>(f); };
        return {s};
    }
};

class Moldura : public ImportacaoFixture {};

}  // namespace

// Whatever a run throws, the program's own errors or not, before the run or within it: one refusal box naming the
// cause, nothing changed, and the next run works.
TEST_F(Moldura, AnyFailureOfARunIsRefusedOnceWithItsCauseAndChangesNothing)
{
    // The source delivers keys 1 and 2, so key 99 can only be there after a run if the old content
    // was kept or restored.
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    // The integer 42 does not derive from std::exception and so carries no text: its cause is the
    // bare "erro inesperado", without a colon.
    const struct {
        const char* caso;
        std::function<void()> falha;
        const char* causa;
    } casos[] = {
        {"a library's error", [] { throw std::runtime_error("falha estranha"); }, "erro inesperado: falha estranha"},
        {"out of memory", [] { throw std::bad_alloc(); }, "memória insuficiente para concluir a operação"},
        {"anything else", [] { throw 42; }, "erro inesperado"},
        {"the program's own", [] { throw fw::Error(QStringLiteral("arquivo truncado")); }, "arquivo truncado"},
    };
    for (const bool antes : {true, false}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.caso) + (antes ? ", asking for the sections" : ", within the run"));
            ImportacaoQueFalha form;
            form.falha = c.falha;
            form.antes = antes;
            // Without this the boxes of earlier cases would be counted in this one.
            messages.clear();
            messages.answer(true);
            importa(form, QStringLiteral("manut"));
            QStringList caixas;
            for (const fw::Message& m : messages.messages())
                if (m.kind == fw::Message::Kind::Inform) caixas << m.text;
            // Asserted, not just expected, because the lines below read caixas[0].
            ASSERT_EQ(caixas.size(), 1) << caixas.join('\n').toStdString();
            EXPECT_TRUE(caixas[0].startsWith(QStringLiteral("Atenção, procedimento cancelado!\r\r"))) << caixas[0].toStdString();
            EXPECT_TRUE(caixas[0].endsWith(QStringLiteral("\r") + QString::fromUtf8(c.causa) + QStringLiteral("\r\rNada foi alterado.")))
                << caixas[0].toStdString();
            EXPECT_TRUE(form.contagens().isEmpty());
            // "99" alone proves two things: the old row is still there, and street 1, read before
            // the failure, did not stay.
            EXPECT_EQ(scalar("SELECT LIST(I_IDLOGRADOURO) FROM LOGRADOUROS").toString(), "99");
        }
    }
    // With `falha` empty the same kind of form runs through, and row 99 gives way to 1 and 2: a
    // good run replaces the content of the table.
    ImportacaoQueFalha form;
    messages.answer(true);
    importa(form, QStringLiteral("manut"));
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    EXPECT_EQ(scalar("SELECT LIST(I_IDLOGRADOURO) FROM LOGRADOUROS").toString(), "1,2");
}
