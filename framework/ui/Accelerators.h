#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

namespace fw::ui {

// The letter after the single "&" of a caption, in capitals ("&&" is a plain ampersand); null when there is none.
QChar acceleratorOf(const QString& caption);

// The caption without the "&" that marks its letter ("&&" stays a plain ampersand, as the caption shows it).
QString withoutAccelerator(const QString& caption);

// What the captions of one menu do when there are more of them than keys.
enum class KeySharing {
    Allowed,  // a caption whose keys are all taken shares its first one (the letter then moves among them)
    None,     // a caption whose keys are all taken gets none (it is reached by the arrows)
};
// The captions of one menu with their letters, top to bottom. A caption that marks its letter keeps it; each of
// the others takes the first key not taken above it, trying the capitals and digits that begin its words before
// its other letters and digits (accented letters are not keys). Without sharing, a caption whose keys are all
// taken may take one from a caption above that has a further free one, so as many captions as can get a key of
// their own. A caption without letters stays as it is.
QStringList captionsWithAccelerators(const QStringList& captions, KeySharing sharing = KeySharing::Allowed);
// Gives the items of `menu` their letters among the menu's items, so a letter chooses an item of the open menu.
void giveMenuAccelerators(QMenu* menu);

// Gives every control of `window` an Alt letter of its own: a button, a group box or a label that leads to a
// control whose letter an earlier one holds takes the next free letter of its caption, or none when all are
// held. Controls marked with kKeepsAccelerator come first, then the others in tab order; the titles of the
// window's pages keep theirs.
void giveDistinctAccelerators(QWidget* window);
// Dynamic property of a control whose letter the others give way to (the record buttons).
inline constexpr char kKeepsAccelerator[] = "keepsAccelerator";

}  // namespace fw::ui
