// Each control of a window answers its own Alt letter.
#include "framework/ui/Accelerators.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Accelerators, ALaterControlGivesWayToTheKeptLettersAndToThoseBeforeItInTabOrder)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget;
    layout->addWidget(tabs);
    auto* cadastro = new QWidget;
    auto* other = new QWidget;
    tabs->addTab(cadastro, u"Cadastro"_s);
    tabs->addTab(other, u"Outra"_s);
    auto* page = new QVBoxLayout(cadastro);
    auto* cnaes = new QPushButton(u"&C N A E S - Secundários"_s);
    auto* informados = new QPushButton(u"&C N A E S - Secundários - Informados"_s);
    auto* label = new QLabel(u"&Nome"_s);
    auto* nome = new QLineEdit;
    label->setBuddy(nome);
    auto* ampersand = new QPushButton(u"&S && T"_s);
    for (QWidget* w : {static_cast<QWidget*>(cnaes), static_cast<QWidget*>(informados), static_cast<QWidget*>(label),
                       static_cast<QWidget*>(nome), static_cast<QWidget*>(ampersand)})
        page->addWidget(w);
    auto* cancelar = new QPushButton(u"&Cancelar"_s);
    auto* salvar = new QPushButton(u"&Salvar"_s);
    for (QPushButton* kept : {cancelar, salvar}) {
        kept->setProperty(fw::ui::kKeepsAccelerator, true);
        page->addWidget(kept);
    }
    // Another page is never shown with this one: its button keeps its letter.
    auto* outra = new QPushButton(u"&Consultar"_s, other);

    fw::ui::giveDistinctAccelerators(&window);

    EXPECT_EQ(cancelar->text(), u"&Cancelar"_s);
    EXPECT_EQ(salvar->text(), u"&Salvar"_s);
    EXPECT_EQ(cnaes->text(), u"C &N A E S - Secundários"_s);
    EXPECT_EQ(informados->text(), u"C N &A E S - Secundários - Informados"_s);
    EXPECT_EQ(label->text(), u"N&ome"_s);
    EXPECT_EQ(ampersand->text(), u"S && &T"_s);  // "&&" stays a plain ampersand
    EXPECT_EQ(outra->text(), u"&Consultar"_s);
    EXPECT_EQ(fw::ui::acceleratorOf(u"S && &t"_s), u'T');
    EXPECT_TRUE(fw::ui::acceleratorOf(u"A && B"_s).isNull());
}

TEST(Accelerators, TheCaptionsOfAMenuTakeTheirLettersSharedOrDistinct)
{
    using fw::ui::KeySharing;
    const struct {
        QStringList captions;
        KeySharing sharing;
        QStringList expected;
    } cases[] = {
        // A caption whose keys are all taken shares its first one, or goes without.
        {{u"Ab"_s, u"Ba"_s, u"Ba"_s}, KeySharing::Allowed, {u"&Ab"_s, u"&Ba"_s, u"&Ba"_s}},
        {{u"Ab"_s, u"Ba"_s, u"Ba"_s}, KeySharing::None, {u"&Ab"_s, u"&Ba"_s, u"Ba"_s}},
        // Distinct: an earlier caption gives way when it has a further free key.
        {{u"Ab"_s, u"A"_s}, KeySharing::Allowed, {u"&Ab"_s, u"&A"_s}},
        {{u"Ab"_s, u"A"_s}, KeySharing::None, {u"A&b"_s, u"&A"_s}},
        // A caption that marks its letter keeps it, and the others keep off it.
        {{u"Sair"_s, u"Sa&ir"_s}, KeySharing::None, {u"&Sair"_s, u"Sa&ir"_s}},
        {{u"Sa&ir"_s, u"Sobre"_s, u"Ir"_s}, KeySharing::None, {u"Sa&ir"_s, u"&Sobre"_s, u"I&r"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fw::ui::captionsWithAccelerators(c.captions, c.sharing), c.expected) << c.captions.join(u", "_s).toStdString();
    EXPECT_EQ(fw::ui::withoutAccelerator(u"Recebimentos && &Outros"_s), u"Recebimentos & Outros"_s);
}
