#include "framework/ui/Accelerators.h"
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QHash>
#include <QSet>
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

// Whether the caption marks a letter or digit of its own.
bool marksKey(const QString& caption)
{
    const qsizetype at = markerAt(caption);
    return at >= 0 && caption[at + 1].isLetterOrNumber();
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

// Positions of a caption's possible keys in the order they are tried: the capitals and digits that begin its words,
// then its other letters and digits; accented letters are not keys.
QList<qsizetype> keyPositions(const QString& caption)
{
    auto isKey = [](QChar c) {
        const QChar upper = c.toUpper();
        return (upper >= u'A' && upper <= u'Z') || (upper >= u'0' && upper <= u'9');
    };
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if ((i == 0 || caption[i - 1].isSpace()) && (caption[i].isUpper() || caption[i].isDigit()) && isKey(caption[i]))
            positions << i;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (isKey(caption[i]) && !positions.contains(i)) positions << i;
    return positions;
}

// Keys for the captions of one menu: each caption its first free key; when none is free and `giveWay`, a key another
// caption gives up for one of its own further keys (so no caption goes without that could have one).
class KeyMatching {
public:
    KeyMatching(const QStringList& captions, bool giveWay) : captions_(captions), chosen_(captions.size(), -1), giveWay_(giveWay)
    {
        for (qsizetype i = 0; i < captions_.size(); ++i)
            if (marksKey(captions_[i])) holder_.insert(acceleratorOf(captions_[i]), -1);
        for (qsizetype i = 0; i < captions_.size(); ++i) {
            if (marksKey(captions_[i])) continue;
            QSet<QChar> tried;
            place(i, tried);
        }
    }
    // Position of the caption's key, -1 when it has none or marks its own.
    qsizetype chosen(qsizetype i) const { return chosen_[std::size_t(i)]; }

private:
    QChar keyAt(qsizetype i, qsizetype at) const { return captions_[i][at].toUpper(); }
    void take(qsizetype i, qsizetype at)
    {
        chosen_[std::size_t(i)] = at;
        holder_.insert(keyAt(i, at), i);
    }
    bool place(qsizetype i, QSet<QChar>& tried)
    {
        const QList<qsizetype> positions = keyPositions(captions_[i]);
        for (const qsizetype at : positions)
            if (!holder_.contains(keyAt(i, at)) && !tried.contains(keyAt(i, at))) {
                take(i, at);
                return true;
            }
        if (!giveWay_) return false;
        for (const qsizetype at : positions) {
            const QChar key = keyAt(i, at);
            if (tried.contains(key)) continue;
            tried.insert(key);
            const qsizetype other = holder_.value(key, -1);
            if (other >= 0 && place(other, tried)) {
                take(i, at);
                return true;
            }
        }
        return false;
    }

    const QStringList& captions_;
    std::vector<qsizetype> chosen_;
    bool giveWay_;
    QHash<QChar, qsizetype> holder_;  // key → caption holding it; -1 for a caption that marks its own
};

}  // namespace

QString withoutAccelerator(const QString& caption)
{
    QString plain = caption;
    if (const qsizetype at = markerAt(caption); at >= 0) plain.remove(at, 1);
    return plain.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QStringList captionsWithAccelerators(const QStringList& captions, KeySharing sharing)
{
    // Shared keys let every caption keep the first free key it meets; distinct ones make earlier captions give way.
    const KeyMatching keys(captions, sharing == KeySharing::None);
    QStringList result;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QString& caption = captions[i];
        qsizetype chosen = keys.chosen(i);
        if (chosen < 0 && sharing == KeySharing::Allowed && !marksKey(caption)) {
            const QList<qsizetype> positions = keyPositions(caption);
            if (!positions.isEmpty()) chosen = positions.first();
        }
        result << (chosen < 0 ? caption : caption.left(chosen) + u'&' + caption.mid(chosen));
    }
    return result;
}

void giveMenuAccelerators(QMenu* menu)
{
    QList<QAction*> items;
    QStringList captions;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isVisible()) {
            items << action;
            captions << action->text();
        }
    const QStringList withKeys = captionsWithAccelerators(captions);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (withKeys[i] != captions[i]) items[i]->setText(withKeys[i]);
}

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
