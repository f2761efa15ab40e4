#include "framework/ui/Accelerators.h"
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QHash>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <vector>

namespace fw::ui {
namespace {

// Position of the caption's "&" that marks its letter; -1 when none does.
qsizetype markerAt(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return i;
        ++i;
    }
    return -1;
}

QString captionOf(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) return l->text();
    return {};
}

void setCaption(QWidget* w, const QString& caption)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(caption);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(caption);
}

// The caption with its letter moved to the first of its letters and digits not held, or with none.
QString withFreeLetter(const QString& caption, const std::function<bool(QChar)>& isHeld)
{
    QString plain = caption;
    plain.remove(markerAt(caption), 1);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain[i] == u'&') {  // a plain ampersand written "&&"
            ++i;
            continue;
        }
        if (plain[i].isLetterOrNumber() && !isHeld(plain[i].toUpper())) return QString(plain).insert(i, u'&');
    }
    return plain;
}

// The pages a control stands on: for each tab widget around it, the page holding it.
using Pages = QList<QPair<const QTabWidget*, int>>;
Pages pagesOf(const QWidget* w, const QWidget* window)
{
    Pages pages;
    for (const QWidget* a = w; a && a != window; a = a->parentWidget()) {
        const QWidget* stack = a->parentWidget();
        if (const auto* tab = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
            tab && qobject_cast<const QStackedWidget*>(stack))
            pages.append({tab, tab->indexOf(const_cast<QWidget*>(a))});
    }
    return pages;
}

// Two controls on different pages of one tab widget are never shown together.
bool shownTogether(const Pages& a, const Pages& b)
{
    for (const auto& [tab, page] : a)
        for (const auto& [otherTab, otherPage] : b)
            if (tab == otherTab && page != otherPage) return false;
    return true;
}

struct Held {
    QChar letter;
    Pages pages;
};

}  // namespace

QChar acceleratorOf(const QString& caption)
{
    const qsizetype at = markerAt(caption);
    return at < 0 ? QChar() : caption[at + 1].toUpper();
}

void giveDistinctAccelerators(QWidget* window)
{
    std::vector<Held> held;
    QList<QWidget*> marked;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || qobject_cast<QMenuBar*>(w->parentWidget())) continue;
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (const QChar letter = acceleratorOf(bar->tabText(i)); !letter.isNull()) held.push_back({letter, pagesOf(bar, window)});
            continue;
        }
        if (!acceleratorOf(captionOf(w)).isNull()) marked << w;
    }
    QHash<const QWidget*, int> tabPosition;
    int position = 0;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) tabPosition.insert(w, ++position);
    // A label stands where the control it leads to stands.
    auto rank = [&](const QWidget* w) {
        if (w->property(kKeepsAccelerator).toBool()) return 0;
        if (const auto* l = qobject_cast<const QLabel*>(w)) w = l->buddy();
        return tabPosition.value(w, position + 1);
    };
    std::stable_sort(marked.begin(), marked.end(), [&](const QWidget* a, const QWidget* b) { return rank(a) < rank(b); });
    for (QWidget* w : marked) {
        const Pages pages = pagesOf(w, window);
        auto isHeld = [&](QChar letter) {
            return std::any_of(held.begin(), held.end(),
                               [&](const Held& h) { return h.letter == letter && shownTogether(h.pages, pages); });
        };
        QString caption = captionOf(w);
        if (isHeld(acceleratorOf(caption))) {
            caption = withFreeLetter(caption, isHeld);
            setCaption(w, caption);
        }
        if (const QChar letter = acceleratorOf(caption); !letter.isNull()) held.push_back({letter, pages});
    }
}

}  // namespace fw::ui
