/*
 * Builds small pages by hand, in millimetres, and states which faults checkLayout must report for
 * them. pagina makes the page, texto a text item, and confere puts the items into the page's one
 * band and runs the check. Box sizes come from largura, which measures on the same 600 dpi
 * reference device that the drawing code uses, so the expected overshoots do not depend on the
 * fonts of the machine. Found faults are set against near misses that must report nothing.
 */
#include "framework/report/LayoutCheck.h"
#include "framework/report/Render.h"
#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace fw::report;

namespace {

// A portrait page with 10 mm margins, optionally framed, and one band across it.
Page pagina(bool moldura = false)
{
    Page page;
    page.number = 1;
    page.size = QSizeF(210, 297);
    // The area runs from x = 10 to 200 and from y = 10 to 287; the expected overshoots below are
    // counted from these edges.
    page.printableArea = QRectF(10, 10, 190, 277);
    if (moldura) page.frame = PageFrame::around(Qt::black, 0.5);
    page.bands.push_back({Band::Kind::Detail, QStringLiteral("Detalhe"), QRectF(10, 10, 190, 40), {}, {}, {}});
    return page;
}

// Width of a text in millimetres, as the check measures it.
qreal largura(const QString& texto, const QFont& fonte)
{
    // The advance comes in device dots; at 600 dpi there are 600 / 25.4, about 23.6, of them to
    // the millimetre.
    return QFontMetricsF(fonte, referenceDevice()).horizontalAdvance(texto) / referenceDotsPerMm();
}

PageItem texto(const QString& nome, const QRectF& caixa, const QString& conteudo, PageItem::Type tipo = PageItem::Type::Text)
{
    PageItem item;
    item.type = tipo;
    item.name = nome;
    item.rect = caixa;
    item.text = conteudo;
    // Must stay the font that the tests pass to largura, or boxes built from a measured width no
    // longer match their text.
    item.font = reportFont(8);
    item.alignment = Qt::AlignLeft | Qt::AlignTop;
    return item;
}

std::vector<LayoutFault> confere(Page page, std::initializer_list<PageItem> itens)
{
    // The page is a copy, so a call never sees another's items. It needs at least one band, as
    // pagina gives it.
    for (const PageItem& i : itens) page.bands[0].items.push_back(i);
    return checkLayout(page, QStringLiteral("Teste"));
}

const QString kValor = QStringLiteral("9.999.999,99");

}  // namespace

TEST(LayoutCheck, TextOneMillimetreWiderThanItsBoxIsFoundWithItsPlaceAndMeasure)
{
    const qreal w = largura(kValor, reportFont(8));
    // A box with 0.2 mm to spare gives no fault; the next one, 1 mm short, must report that same 1
    // mm.
    EXPECT_TRUE(confere(pagina(), {texto("Valor", QRectF(20, 15, w + 0.2, 4), kValor)}).empty());
    const auto faltas = confere(pagina(), {texto("Valor", QRectF(20, 15, w - 1, 4), kValor)});
    // ASSERT ends the test here, so faltas[0] is not read from an empty vector.
    ASSERT_EQ(faltas.size(), 1u);
    EXPECT_EQ(faltas[0].kind, LayoutFault::Kind::TooWide);
    EXPECT_EQ(faltas[0].report, QStringLiteral("Teste"));
    EXPECT_EQ(faltas[0].page, 1);
    EXPECT_EQ(faltas[0].band, QStringLiteral("Detalhe"));
    EXPECT_EQ(faltas[0].item, QStringLiteral("Valor"));
    EXPECT_EQ(faltas[0].text, kValor);
    EXPECT_NEAR(faltas[0].by, 1.0, 0.01);
}

TEST(LayoutCheck, WrappedTextTallerThanItsBoxIsFoundAClippingBoxIsAllowed)
{
    const QString longo = QStringLiteral("TEXTO QUE QUEBRA EM VARIAS LINHAS DENTRO DE UMA CAIXA ESTREITA DE ALTURA FIXA");
    PageItem memo = texto("Memo", QRectF(20, 15, 30, 4), longo, PageItem::Type::WrappedText);
    const auto faltas = confere(pagina(), {memo});
    ASSERT_EQ(faltas.size(), 1u);
    EXPECT_EQ(faltas[0].kind, LayoutFault::Kind::TooTall);
    // The text and box stay the same; just the flag changes, so it alone decides whether the cut
    // counts as a fault.
    memo.clips = true;
    EXPECT_TRUE(confere(pagina(), {memo}).empty());
    PageItem rico = texto("Rico", QRectF(20, 15, 30, 4), longo, PageItem::Type::RichText);
    rico.clips = true;  // a fixed rich-text area that does not grow
    EXPECT_TRUE(confere(pagina(), {rico}).empty());
}

TEST(LayoutCheck, ItemsPastThePrintableAreaOrOnThePageFrameAreFound)
{
    PageItem barras;
    barras.type = PageItem::Type::Bars;
    barras.name = QStringLiteral("Barras");
    // The bars start exactly on the area's left edge at x = 10, which is allowed as long as no
    // frame is drawn there.
    barras.rect = QRectF(10, 20, 103, 13);
    EXPECT_TRUE(confere(pagina(), {barras}).empty());
    const auto sobre = confere(pagina(true), {barras});  // the frame's line covers the first bar
    ASSERT_EQ(sobre.size(), 1u);
    EXPECT_EQ(sobre[0].kind, LayoutFault::Kind::OverFrame);
    // The 0.5 mm line is centred on the edge at x = 10, so half of it, 0.25 mm, lies over the
    // bars.
    EXPECT_NEAR(sobre[0].by, 0.25, 0.01);

    PageFrame afastada = PageFrame::around(Qt::black, 0.5);
    afastada.gap = 1.5;  // the frame drawn around the margins leaves the area clear
    Page page = pagina();
    page.frame = afastada;
    page.bands[0].items.push_back(barras);
    EXPECT_TRUE(checkLayout(page).empty());

    const qreal w = largura(QStringLiteral("VIA CONTRIBUINTE"), reportFont(8));
    // The box starts at 202 - w and is w wide, so it ends at 202, 2 mm past the area's right edge
    // at 200.
    PageItem via = texto("Via", QRectF(200 - w + 2, 15, w, 4), QStringLiteral("VIA CONTRIBUINTE"));
    const auto fora = confere(pagina(), {via});
    ASSERT_EQ(fora.size(), 1u);
    EXPECT_EQ(fora[0].kind, LayoutFault::Kind::OutsideArea);
    EXPECT_NEAR(fora[0].by, 2.0, 0.01);

    PageItem linha;
    linha.type = PageItem::Type::Shape;
    linha.form = Shape::Form::HorizontalLine;
    // Runs from 10 to 200, so both ends touch the frame's sides.
    linha.rect = QRectF(10, 30, 190, 0);
    linha.penWidth = 0.5;
    EXPECT_TRUE(confere(pagina(true), {linha}).empty());  // a line may meet the frame
}

TEST(LayoutCheck, TwoTextsOfABandPrintedIntoEachOtherAreFound)
{
    const qreal w = largura(QStringLiteral("369,42"), reportFont(8));
    // A value right-aligned in its column and a date left-aligned in the next one, touching: "369,4210/03/2022".
    PageItem valor = texto("Valor", QRectF(20, 15, 20, 4), QStringLiteral("369,42"));
    // The boxes, 20 to 40 and 40 to 60, merely meet at x = 40; right alignment puts the last digit
    // against the first digit of the date.
    valor.alignment = Qt::AlignRight | Qt::AlignTop;
    const PageItem data = texto("Vencimento", QRectF(40, 15, 20, 4), QStringLiteral("10/03/2022"));
    const auto faltas = confere(pagina(), {valor, data});
    // The pair gives one fault, not one for each text; the second text is named in `other`.
    ASSERT_EQ(faltas.size(), 1u);
    EXPECT_EQ(faltas[0].kind, LayoutFault::Kind::Overlap);
    EXPECT_EQ(faltas[0].other, QStringLiteral("10/03/2022"));
    // Over each other.
    EXPECT_EQ(confere(pagina(), {texto("A", QRectF(20, 15, 30, 4), kValor), texto("B", QRectF(25, 15.5, 30, 4), kValor)}).size(), 1u);
    // Apart on one line, or one line under the other.
    EXPECT_TRUE(confere(pagina(), {texto("A", QRectF(20, 15, w, 4), QStringLiteral("369,42")),
                                   texto("B", QRectF(20 + w + 1, 15, 20, 4), QStringLiteral("10/03/2022"))})
                    .empty());
    // The boxes share the strip from y = 18.5 to 19, yet no fault may come of it: common box space
    // alone does not make an overlap.
    EXPECT_TRUE(confere(pagina(), {texto("A", QRectF(20, 15, 30, 4), kValor), texto("B", QRectF(20, 18.5, 30, 4), kValor)}).empty());
}
