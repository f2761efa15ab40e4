// Every registered window opened as the menu opens it, at the size and place the program gives it on a clerk's
// 1366 × 768 screen with a 40 px taskbar (the test screen is the area left free): it lies within that 1366 × 728,
// no two of its controls declare the same Alt letter, the keyboard reaches every control that takes input, its
// captions show whole, and a dialog opens with the focus where typing goes. The menu bar opens one menu per Alt
// letter.
#include "core/menu/FeatureRegistry.h"
#include "core/menu/MainMenu.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "framework/ui/Accelerators.h"
#include "framework/ui/Desktop.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/FirstField.h"
#include "framework/ui/MenuBarRows.h"
#include "framework/ui/Messages.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace Qt::StringLiterals;

std::string text(const QStringList& found) { return found.join(u" | "_s).toStdString(); }

// The control's name with its caption (as declared, when given).
QString describe(const QWidget* w, QString text = {})
{
    if (text.isEmpty()) {
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
        else if (const auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
        else if (const auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    }
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : name + u" \""_s + text + u'"';
}

bool shownInWindow(const QWidget* w, const QWidget* window) { return w->isVisibleTo(window) && w->isVisible(); }

// The free area of a clerk's 1366 × 768 screen above a 40 px taskbar.
const QRect kFreeArea(0, 0, 1366, 728);

QString captionOf(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) return l->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return {};
}

// The captions as the window declares them, before the desktop moves the letters of those that clash: a letter
// given way at show is one the clerk learns wrongly from a form that changes.
using Captions = std::map<const QWidget*, QString>;
Captions declaredCaptions(const QWidget* window)
{
    Captions captions;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (const QString caption = captionOf(w); !caption.isEmpty()) captions[w] = caption;
    return captions;
}

// The Alt letters the window answers while its current pages are shown: captions of visible buttons, group
// boxes and labels that lead to a control, and the titles of the pages of its tab bars.
std::map<QChar, QStringList> accelerators(QWidget* window, const Captions& declared)
{
    std::map<QChar, QStringList> owners;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shownInWindow(w, window) || w->window() != window) continue;
        if (qobject_cast<QMenuBar*>(w->parentWidget())) continue;  // the menu bar's letters open its menus
        const auto found = declared.find(w);
        const QString caption = found != declared.end() ? found->second : captionOf(w);
        if (const QChar letter = fw::ui::acceleratorOf(caption); !letter.isNull()) owners[letter] << describe(w, caption);
        if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    if (const QChar tab = fw::ui::acceleratorOf(bar->tabText(i)); !tab.isNull())
                        owners[tab] << u"page \""_s + bar->tabText(i) + u'"';
    }
    return owners;
}

// What Tab stops at: the box of a date or spin edit, not its inner text box.
QWidget* asControl(QWidget* w)
{
    if (!w) return nullptr;
    if (auto* box = qobject_cast<QAbstractSpinBox*>(w->parentWidget())) return box;
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget())) return combo;
    return w;
}

// A control the clerk works: it takes text, a choice or a press. Read-only edits that only show a value are not.
bool takesInput(QWidget* w)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())) return false;
        return !edit->isReadOnly() || edit->focusPolicy() != Qt::NoFocus;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return !memo->isReadOnly() || memo->focusPolicy() != Qt::NoFocus;
    if (auto* memo = qobject_cast<QTextEdit*>(w)) return !memo->isReadOnly() || memo->focusPolicy() != Qt::NoFocus;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (qobject_cast<QTabBar*>(w->parentWidget())) return false;  // the tab bar's scroll arrows
        if (qobject_cast<QLineEdit*>(w->parentWidget())) return false;  // a calendar or calculator of an edit typed in
        // A button without a tab stop is pressed by its Alt letter (the speed buttons "Alt+&1").
        return button->focusPolicy() != Qt::NoFocus || fw::ui::acceleratorOf(button->text()).isNull();
    }
    if (qobject_cast<QHeaderView*>(w)) return false;  // a grid's titles are clicked, not typed in
    // A list or grid without a tab stop only shows rows (the composed query's lines, typed detail rows).
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) return view->focusPolicy() != Qt::NoFocus;
    // A list or spin box without a tab stop is a read-only box (a browsed row's field).
    return (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) && w->focusPolicy() != Qt::NoFocus;
}

// Controls of the window's current pages that take input, are enabled and shown.
std::set<QWidget*> workedControls(QWidget* window)
{
    std::set<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && shownInWindow(w, window) && w->isEnabled() && takesInput(w)) controls.insert(w);
    return controls;
}

// Presses Tab from the focused control until the focus comes back round; the controls it stopped at.
std::set<QWidget*> reachedByTab(QWidget* window, int most)
{
    std::set<QWidget*> reached;
    QWidget* start = asControl(QApplication::focusWidget());
    if (!start || start->window() != window) {
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        start = asControl(QApplication::focusWidget());
    }
    if (!start) return reached;
    reached.insert(start);
    QWidget* at = start;
    int kept = 0;
    for (int i = 0; i < most; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || focused->window() != window) break;
        QTest::keyClick(focused, Qt::Key_Tab);
        QWidget* next = asControl(QApplication::focusWidget());
        if (!next || next == start) break;
        // A date edit walks its day, month and year before it lets Tab go; a control that keeps it longer traps it.
        if (next == at) {
            if (++kept > 4) break;
            continue;
        }
        kept = 0;
        reached.insert(next);
        at = next;
    }
    return reached;
}

QStringList unreached(QWidget* window)
{
    const std::set<QWidget*> controls = workedControls(window);
    const std::set<QWidget*> reached = reachedByTab(window, int(controls.size()) * 4 + 10);
    // Tab enters a group of radio buttons at its chosen one; the arrows choose among them.
    auto groupReached = [&](QWidget* c) {
        auto* radio = qobject_cast<QRadioButton*>(c);
        if (!radio) return false;
        for (QRadioButton* other : c->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (reached.contains(other)) return true;
        return false;
    };
    QStringList missing;
    for (QWidget* c : controls)
        if (!reached.contains(c) && !groupReached(c)) missing << describe(c);
    missing.sort();
    return missing;
}

QStringList clashes(QWidget* window, const Captions& declared)
{
    QStringList found;
    for (const auto& [letter, owners] : accelerators(window, declared))
        if (owners.size() > 1) found << u"Alt+"_s + letter + u": "_s + owners.join(u", "_s);
    return found;
}

// Numbers are shown the Brazilian way: "0,00", never "0.00".
QStringList decimalPoints(QWidget* window)
{
    static const QRegularExpression point(u"^-?[0-9]+\\.[0-9]+$"_s);
    QStringList found;
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (shownInWindow(e, window) && point.match(e->text()).hasMatch()) found << describe(e) + u": "_s + e->text();
    return found;
}

// Everything visible must lie within the screen's free area: the window, and the buttons outside scrolled pages.
QStringList outsideTheScreen(QWidget* window)
{
    QStringList found;
    const QRect area = kFreeArea;
    if (!area.contains(window->frameGeometry()))
        found << u"window %1x%2 at %3,%4"_s.arg(window->frameGeometry().width())
                     .arg(window->frameGeometry().height())
                     .arg(window->frameGeometry().x())
                     .arg(window->frameGeometry().y());
    // A page of fields may scroll down, never sideways: a field cut at the right edge is missed.
    for (QScrollArea* page : window->findChildren<QScrollArea*>()) {
        if (!shownInWindow(page, window) || !page->widget() || !page->widgetResizable()) continue;
        const int cut = page->widget()->minimumSizeHint().width() - page->viewport()->width();
        if (cut > 0) found << describe(page->widget()) + u" cut by %1 px"_s.arg(cut);
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!shownInWindow(b, window) || b->window() != window) continue;
        bool scrolled = false;
        for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
            scrolled = scrolled || qobject_cast<QScrollArea*>(p);
        if (scrolled) continue;
        const QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!area.contains(global) || !window->rect().contains(QRect(b->mapTo(window, QPoint(0, 0)), b->size())))
            found << describe(b);
    }
    return found;
}

// Captions cut at their control's edge: a button's text without white clear of its frame on each side, a box's
// text wider than its control; and buttons side by side without a gap between them.
QStringList clippedCaptions(QWidget* window)
{
    constexpr int kFrameAndWhite = 12;  // frame, focus frame and white, each side of a button's caption
    constexpr int kGap = 4;  // between two buttons side by side
    QStringList found;
    std::vector<QPushButton*> shown;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (shownInWindow(b, window) && b->window() == window) shown.push_back(b);
    for (QPushButton* a : shown)
        for (QPushButton* b : shown) {
            const QRect left(a->mapTo(window, QPoint(0, 0)), a->size()), right(b->mapTo(window, QPoint(0, 0)), b->size());
            const bool sideBySide = left.top() < right.bottom() && right.top() < left.bottom() && left.left() < right.left();
            if (sideBySide && right.left() - left.right() - 1 < kGap) found << describe(a) + u" touches "_s + describe(b);
        }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!shownInWindow(b, window) || b->window() != window || b->text().isEmpty()) continue;
        const int text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
        int room = 0;
        if (qobject_cast<QPushButton*>(b)) {
            room = b->width() - 2 * kFrameAndWhite - (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        } else if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            room = b->width() - (b->sizeHint().width() - text);
        } else {
            continue;
        }
        if (text > room) found << describe(b) + u" %1 px short"_s.arg(text - room);
    }
    return found;
}

// Buttons a clerk presses by Alt and a letter: every shown button with a word in its caption.
QStringList withoutLetter(QWidget* window, const Captions& declared)
{
    static const QRegularExpression word(u"[A-Za-zÀ-ÿ]{2,}"_s);
    QStringList found;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!shownInWindow(b, window) || b->window() != window) continue;
        const auto at = declared.find(b);
        const QString caption = at != declared.end() ? at->second : b->text();
        if (word.match(caption).hasMatch() && fw::ui::acceleratorOf(caption).isNull()) found << describe(b, caption);
    }
    return found;
}

// The audit lines of a row ("Digitado por", "Última alteração") are shown once.
QStringList auditShownTwice(QWidget* window)
{
    int shown = 0;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (shownInWindow(l, window) && l->text().startsWith(u"Digitado por"_s)) ++shown;
    return shown > 1 ? QStringList{u"\"Digitado por\" %1 times"_s.arg(shown)} : QStringList{};
}

// Masked and code boxes show their whole mask: its widest text fits where the box draws its text.
QStringList cutMasks(QWidget* window)
{
    constexpr int kTextMargin = 2;  // what the box keeps clear each side of its text
    constexpr int kCursor = 1;
    QStringList found;
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!shownInWindow(e, window) || e->window() != window) continue;
        if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<QComboBox*>(e->parentWidget())) continue;
        const QString widest = fw::ui::masks::widestOfMask(e);
        if (widest.isEmpty()) continue;
        QStyleOptionFrame option;
        option.initFrom(e);
        option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
        const QMargins margins = e->textMargins();
        const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e).width() - margins.left() -
                         margins.right() - 2 * kTextMargin - kCursor;
        const int text = e->fontMetrics().horizontalAdvance(widest);
        if (text > room) found << describe(e) + u" %1 px short of \"%2\""_s.arg(text - room).arg(widest);
    }
    return found;
}

// Progress bars look alike: the percentage in the middle.
QStringList unlikeGauges(QWidget* window)
{
    QStringList found;
    for (QProgressBar* bar : window->findChildren<QProgressBar*>())
        if (shownInWindow(bar, window) && (!bar->isTextVisible() || bar->alignment() != Qt::AlignCenter)) found << describe(bar);
    return found;
}

// Closes modal windows a window opens by itself (a question, a search), so the test goes on.
class ModalCloser : public QObject {
public:
    explicit ModalCloser(QWidget* window) : window_(window)
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && modal != window_) {
                opened_ << describe(modal);
                modal->done(QDialog::Rejected);
            }
        });
        timer->start(20);
    }
    QStringList opened_;

private:
    QWidget* window_;
};

class EveryWindow : public core::testing::RecordFormFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = u"2024"_s;
        // As the program starts: its style, and dialogs fitted to the screen as they are shown.
        static const bool prepared = (fw::ui::prepareDesktop(*qApp), true);
        (void)prepared;
    }
};

// Each page of each tab widget shown in turn (pages of nested tab widgets with their parent's page).
void forEachPage(QWidget* window, const std::function<void(const QString& page)>& check)
{
    const auto tabs = window->findChildren<QTabWidget*>();
    check(u"as opened"_s);
    for (QTabWidget* tab : tabs) {
        if (tab->window() != window) continue;
        const int opened = tab->currentIndex();
        for (int i = 0; i < tab->count(); ++i) {
            if (i == opened || !tab->isTabVisible(i) || !tab->isTabEnabled(i)) continue;
            tab->setCurrentIndex(i);
            QApplication::processEvents();
            if (tab->currentIndex() != i || !tab->isVisible()) continue;
            check(u"page \""_s + tab->tabText(i) + u'"');
        }
        tab->setCurrentIndex(opened);
        QApplication::processEvents();
    }
}

// What Qt warns of while a window is built: a tab order set between widgets of two windows is one.
class QtWarnings {
public:
    QtWarnings()
    {
        seen().clear();
        previous() = qInstallMessageHandler(&QtWarnings::keep);
    }
    ~QtWarnings() { qInstallMessageHandler(previous()); }
    static QStringList& seen()
    {
        static QStringList warnings;
        return warnings;
    }

private:
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg) seen() << message;
        if (previous()) previous()(type, context, message);
    }
};

TEST_P(EveryWindow, FitsTheScreenHasDistinctAltLettersAndTabReachesEveryControl)
{
    const QString name = QString::fromStdString(GetParam());
    QDialog* window = nullptr;
    {
        const QtWarnings warnings;
        window = core::FeatureRegistry::create(name, nullptr);
        EXPECT_EQ(QtWarnings::seen().filter(u"setTabOrder"_s).join(u'\n'), "") << "a tab order between windows";
    }
    ASSERT_NE(window, nullptr);
    std::unique_ptr<QDialog> owned(window);
    const Captions declared = declaredCaptions(window);
    ModalCloser closer(window);
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();

    EXPECT_EQ(text(outsideTheScreen(window)), "") << "outside the screen";
    forEachPage(window, [&](const QString& page) {
        EXPECT_EQ(text(clashes(window, declared)), "") << page.toStdString();
        EXPECT_EQ(text(unreached(window)), "") << "not reached by Tab, " << page.toStdString();
        EXPECT_EQ(text(decimalPoints(window)), "") << page.toStdString();
        EXPECT_EQ(text(clippedCaptions(window)), "") << "clipped, " << page.toStdString();
        EXPECT_EQ(text(auditShownTwice(window)), "") << page.toStdString();
        EXPECT_EQ(text(withoutLetter(window, declared)), "") << "no Alt letter, " << page.toStdString();
        EXPECT_EQ(text(unlikeGauges(window)), "") << "progress bars, " << page.toStdString();
        EXPECT_EQ(text(cutMasks(window)), "") << "masks cut, " << page.toStdString();
    });
    // A record form is also worked while a new row is typed.
    if (auto* form = qobject_cast<fw::forms::RecordForm*>(window); form && form->Botao_Novo->isEnabled()) {
        form->PageControl1->setCurrentWidget(form->TabCadastro);
        form->Botao_Novo->click();
        QApplication::processEvents();
        if (form->Botao_Cancelar->isEnabled()) {
            EXPECT_EQ(text(outsideTheScreen(window)), "") << "outside the screen, new row";
            EXPECT_EQ(text(clashes(window, declared)), "") << "new row";
            EXPECT_EQ(text(unreached(window)), "") << "not reached by Tab, new row";
            EXPECT_EQ(text(decimalPoints(window)), "") << "new row";
            form->Botao_Cancelar->click();
        }
    }
    window->hide();
}

std::vector<std::string> windowNames()
{
    QStringList names = core::FeatureRegistry::names();
    names.sort();
    std::vector<std::string> out;
    for (const QString& n : names) out.push_back(n.toStdString());
    return out;
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryWindow, ::testing::ValuesIn(windowNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The menu bar as every client sees it: each menu shown has a letter of its own, or none when the keys run out
// (it is reached by the arrows from a neighbour), and Alt with a letter opens that one menu.
TEST_F(EveryWindow, TheMenuBarOpensOneMenuPerAltLetter)
{
    for (const int client : {0, 1, 25}) {
        core::CodigoCliente = client;
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new fw::ui::MenuBarRows(&window);
        layout->setMenuBar(bar);
        layout->addWidget(new QLabel(u"fundo"_s), 1);
        core::buildMainMenu(bar, &window);
        window.resize(kFreeArea.size());
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();

        std::map<QChar, QList<QAction*>> owners;
        int withoutLetter = 0;
        QSet<QChar> letters;  // every key the captions hold
        for (QAction* menu : bar->actions()) {
            if (!menu->isVisible()) continue;
            const QChar letter = fw::ui::acceleratorOf(menu->text());
            if (letter.isNull()) ++withoutLetter;
            else owners[letter] << menu;
            for (const QChar c : menu->text())
                if (const QChar u = c.toUpper(); (u >= u'A' && u <= u'Z') || u.isDigit()) letters.insert(u);
        }
        QStringList shared, notOpened;
        for (const auto& [letter, menus] : owners) {
            if (menus.size() > 1) {
                QStringList captions;
                for (QAction* m : menus) captions << m->text();
                shared << u"Alt+"_s + letter + u": "_s + captions.join(u", "_s);
            }
            QMenu* menu = menus.first()->menu();
            if (!menu || !menus.first()->isEnabled()) continue;
            QTest::keyClick(&window, Qt::Key(Qt::Key_A + (letter.unicode() - u'A')), Qt::AltModifier);
            QApplication::processEvents();
            if (!menu->isVisible()) notOpened << menus.first()->text();
            menu->close();
            QApplication::processEvents();
        }
        EXPECT_EQ(text(shared), "") << "client " << client;
        EXPECT_EQ(text(notOpened), "") << "client " << client;
        // Every key the captions hold is used before a menu goes without one.
        EXPECT_EQ(int(owners.size()), std::min(int(letters.size()), int(owners.size()) + withoutLetter)) << "client " << client;
    }
}

// The darkest grey of what `w` paints, 0 (black) to 255.
int darkestGrey(QWidget* w)
{
    const QImage image = w->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// A disabled box still shows a value the clerk reads: its text as dark as an editable one's, on grey; a disabled
// button stays pale, so the clerk sees it cannot be pressed.
TEST_F(EveryWindow, DisabledDataBoxesShowTheirTextAsDarkAsEditableOnes)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* editable = new QLineEdit(u"CONTRIBUINTE DE TESTE"_s);
    auto* disabled = new QLineEdit(u"CONTRIBUINTE DE TESTE"_s);
    auto* list = new QComboBox;
    list->addItem(u"CONTRIBUINTE DE TESTE"_s);
    auto* button = new QPushButton(u"Gravar"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{editable, disabled, list, button}) layout->addWidget(w);
    for (QWidget* w : std::initializer_list<QWidget*>{disabled, list, button}) w->setEnabled(false);
    window.show();
    QApplication::processEvents();
    const int dark = darkestGrey(editable);
    EXPECT_LE(darkestGrey(disabled), dark + 16);
    EXPECT_LE(darkestGrey(list), dark + 16);
    EXPECT_NE(disabled->palette().color(QPalette::Disabled, QPalette::Base), editable->palette().color(QPalette::Active, QPalette::Base));
    EXPECT_GT(qGray(button->palette().color(QPalette::Disabled, QPalette::ButtonText).rgb()), dark + 64);
}

bool stopsTab(QWidget* w, QWidget* window)
{
    return w->window() == window && shownInWindow(w, window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// Where typing should go when the dialog opens: the period's first date, else its first field as the clerk reads
// the window, top to bottom and left to right (Tab goes round, so its order has no first); null when it has none.
QWidget* whereTypingGoes(QWidget* window)
{
    if (auto* start = window->findChild<QWidget*>(u"DataInicial"_s); start && shownInWindow(start, window) && start->isEnabled())
        return start;
    QWidget* first = nullptr;
    auto at = [window](QWidget* w) { const QPoint p = w->mapTo(window, QPoint(0, 0)); return std::pair(p.y(), p.x()); };
    for (QWidget* w : window->findChildren<QWidget*>())
        if (stopsTab(w, window) && fw::ui::isTypingField(w) && (!first || at(w) < at(first))) first = w;
    return first;
}

// Every dialog opens with the focus where the clerk's first keys should go: its first field that takes typing, or,
// with none, one of its controls other than a read-only box (the "..." search that fills it). Record forms open on
// their own first control, as they always have.
TEST_P(EveryWindow, DialogsOpenWhereTypingGoes)
{
    const QString name = QString::fromStdString(GetParam());
    QDialog* window = core::FeatureRegistry::create(name, nullptr);
    ASSERT_NE(window, nullptr);
    std::unique_ptr<QDialog> owned(window);
    if (qobject_cast<fw::forms::RecordForm*>(window)) return;
    ModalCloser closer(window);
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    QWidget* focused = asControl(QApplication::focusWidget());
    if (QWidget* expected = whereTypingGoes(window))
        EXPECT_EQ(focused ? describe(focused).toStdString() : "nothing", describe(expected).toStdString());
    else if (std::ranges::any_of(window->findChildren<QWidget*>(), [&](QWidget* w) { return stopsTab(w, window); }))
        EXPECT_TRUE(focused && focused->window() == window) << "no control has the focus";
    if (std::ranges::any_of(window->findChildren<QWidget*>(),
                            [&](QWidget* w) { return stopsTab(w, window) && !fw::ui::isReadOnlyBox(w); }))
        EXPECT_FALSE(focused && fw::ui::isReadOnlyBox(focused)) << "a read-only box has the focus: " << describe(focused).toStdString();
    window->hide();
}

// Whether `w` looks focused: what it paints with the focus differs from what it paints without.
bool showsFocus(QWidget* w)
{
    const QImage focused = w->grab().toImage();
    w->clearFocus();
    const QImage plain = w->grab().toImage();
    w->setFocus(Qt::OtherFocusReason);
    return focused != plain;
}

// The control that has the focus when a window opens shows its frame before any Tab: the "..." search of a
// read-only box, a toolbar's first button (the list preview's "Ajustar").
TEST_F(EveryWindow, TheControlFocusedAsAWindowOpensShowsItsFrame)
{
    QDialog search;
    auto* row = new QHBoxLayout(&search);
    auto* code = new QLineEdit(&search);
    code->setReadOnly(true);
    auto* dots = new QToolButton(&search);
    dots->setText(u"..."_s);
    dots->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(code);
    row->addWidget(dots);
    row->addWidget(new QPushButton(u"&Fechar"_s, &search));

    QDialog preview;
    auto* tools = new QToolBar(&preview);
    (new QVBoxLayout(&preview))->addWidget(tools);
    tools->addAction(u"Ajustar"_s);
    tools->addAction(u"100%"_s);
    for (QAction* action : tools->actions()) tools->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);

    for (QDialog* window : {&search, &preview}) {
        window->show();
        QApplication::setActiveWindow(window);
        fw::ui::focusFirstField(window);
        QApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QToolButton*>(focused)) << (focused ? describe(focused).toStdString() : "nothing");
        EXPECT_TRUE(showsFocus(focused)) << describe(focused).toStdString();
        window->hide();
    }
}

// Windows whose one action changes the database and asks nothing first open on "Fechar": an Enter typed for the
// menu closes them instead of running them.
TEST_F(EveryWindow, WindowsThatRunAtOnceOpenOnFechar)
{
    for (const QString& name : {u"TFrm_AtualizarBanco"_s, u"TFrm_AtualizarBancoII"_s, u"TFrm_AtualizarBancoIII"_s,
                                u"TFrm_IndicesNovos"_s, u"TFrm_SPNovas"_s, u"TFrm_AjusteImportacao01"_s,
                                u"TFrm_PublicarCertidao"_s, u"TFrm_PublicarCertidaoImovel"_s, u"TFrm_PublicarTLF"_s}) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<QDialog> window(core::FeatureRegistry::create(name, nullptr));
        ASSERT_NE(window, nullptr);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->text().remove(u'&').trimmed(), u"Fechar"_s);
        window->hide();
    }
}

}  // namespace

