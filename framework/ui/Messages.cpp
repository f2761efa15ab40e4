#include "framework/ui/Messages.h"
#include "framework/ui/Desktop.h"
#include "framework/ui/TypeAhead.h"
#include "framework/ErrorText.h"
#include "framework/data/Connection.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace fw {
namespace {

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A message box at least as wide as its title, so the title is never cut.
void widenForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(ui::widthForTitle(&box, box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The window a box is shown over: the active one or, in the moment no window is active (right after a window
// closed), the modal window on top, else the main window. A box always has one, so closing it gives the focus back.
QWidget* ownerForBox()
{
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* owner = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
        if (!owner || w->inherits("QMainWindow")) owner = w;
    }
    return owner;
}

class ScreenSink : public MessageSink {
public:
    void inform(const Message& m) override
    {
        if (m.detail.contains(QLatin1Char('\n'))) return informList(m);
        QMessageBox box(toQt(m.icon), m.caption, m.text, QMessageBox::Ok, ownerForBox());
        // No letter: a plain letter typed ahead would click it (a box takes its buttons' letters without Alt).
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.setDefaultButton(QMessageBox::Ok);  // and the focus: Space clicks it too
        if (!m.detail.isEmpty()) box.setInformativeText(m.detail);
        widenForTitle(box);
        ui::TypeAhead::exec(box);
    }
    // A detail of several lines (the refused rows of a run): the text over a read-only box of those lines, which
    // scrolls when they are many.
    static void informList(const Message& m)
    {
        QDialog box(ownerForBox());
        box.setWindowTitle(m.caption);
        auto* layout = new QVBoxLayout(&box);
        // The text's line breaks are the system's "\r" (a label shows them as blanks); long lines wrap, so the
        // box stays within the screen.
        auto* text = new QLabel(QString(m.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'), &box);
        text->setWordWrap(true);
        layout->addWidget(text);
        auto* list = new QPlainTextEdit(&box);
        list->setReadOnly(true);
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        list->setPlainText(m.detail);
        list->setMinimumSize(760, 260);
        layout->addWidget(list);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        layout->addWidget(buttons);
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        ok->setText(QStringLiteral("OK"));
        ok->setDefault(true);
        ok->setFocus();
        ui::TypeAhead::exec(box);
    }
    bool ask(const Message& m) override
    {
        QMessageBox box(toQt(m.icon), m.caption, m.text, QMessageBox::Yes | QMessageBox::No, ownerForBox());
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
        box.setDefaultButton(m.preselected == Button::Yes ? QMessageBox::Yes : QMessageBox::No);
        widenForTitle(box);
        return ui::TypeAhead::exec(box) == QMessageBox::Yes;
    }
    std::optional<QString> askText(const Message& m, const QString& initial) override
    {
        QInputDialog box(ownerForBox());
        box.setWindowTitle(m.caption);
        box.setLabelText(m.text);
        box.setTextValue(initial);
        box.setOkButtonText(QStringLiteral("&OK"));
        box.setCancelButtonText(QStringLiteral("&Cancelar"));
        if (ui::TypeAhead::exec(box) != QDialog::Accepted) return std::nullopt;
        return box.textValue();
    }
};

std::shared_ptr<MessageSink>& currentSink()
{
    static std::shared_ptr<MessageSink> sink = std::make_shared<ScreenSink>();
    return sink;
}

QString& currentCaption()
{
    static QString caption;
    return caption;
}

// The cause of a refusal of the database whose message is the engine's own.
QString refusal(const data::DatabaseError& e)
{
    QString cause;
    if (e.isConnectionLost()) cause = QStringLiteral(": a conexão com o banco de dados foi perdida");
    else if (e.isDuplicateKey()) cause = QStringLiteral(": já existe um registro com esta chave");
    else if (e.isLockConflict() || e.isLockTimeout() || e.sqlCode() == -913 || e.sqlCode() == -901)
        cause = QStringLiteral(": o registro está em uso por outra estação");
    else if (e.sqlCode() == -530) cause = QStringLiteral(": o registro está ligado a outros registros");
    if (e.isRead()) return QStringLiteral("O banco de dados recusou a leitura dos dados%1.").arg(cause);
    // Earlier steps of the operation may have committed before this one failed: only what is known is said.
    if (e.isConnectionLost())
        return QStringLiteral("O banco de dados recusou a operação%1. Não é possível saber se ela chegou a ser "
                              "gravada: confira antes de repeti-la.").arg(cause);
    return QStringLiteral("O banco de dados recusou a operação%1. A alteração recusada não foi gravada.").arg(cause);
}

}  // namespace

ErrorMessage currentErrorMessage()
{
    try {
        throw;
    } catch (const data::DatabaseError& e) {
        // Our own texts carry the engine's words as detail, or were refused before anything was sent; a bare
        // one is the engine's text itself.
        if (!e.detail().isEmpty() || e.isNothingSent()) return {e.message(), e.detail()};
        return {refusal(e), e.message()};
    } catch (...) {
        return {currentErrorText(), currentErrorDetail()};
    }
}

void showCurrentError()
{
    const ErrorMessage failure = currentErrorMessage();
    Messages::inform(failure.text, failure.detail, MessageIcon::Error);
}

void Messages::setCaption(const QString& caption) { currentCaption() = caption; }
QString Messages::caption() { return currentCaption(); }

void Messages::inform(const QString& text, MessageIcon icon)
{
    currentSink()->inform({Message::Kind::Inform, currentCaption(), text, icon, Button::Ok});
}

void Messages::inform(const QString& text, const QString& detail, MessageIcon icon)
{
    currentSink()->inform({Message::Kind::Inform, currentCaption(), text, icon, Button::Ok, detail});
}

void Messages::informCaptioned(const QString& caption, const QString& text, MessageIcon icon, const QString& detail)
{
    currentSink()->inform({Message::Kind::Inform, caption, text, icon, Button::Ok, detail});
}

bool Messages::ask(const QString& text, Button preselected, MessageIcon icon)
{
    return currentSink()->ask({Message::Kind::Ask, currentCaption(), text, icon, preselected});
}

bool Messages::askCaptioned(const QString& caption, const QString& text, Button preselected, MessageIcon icon)
{
    return currentSink()->ask({Message::Kind::Ask, caption.isEmpty() ? currentCaption() : caption, text, icon, preselected});
}

std::optional<QString> Messages::askText(const QString& caption, const QString& prompt, const QString& initial)
{
    return currentSink()->askText({Message::Kind::AskText, caption, prompt, MessageIcon::None, Button::Ok}, initial);
}

std::shared_ptr<MessageSink> Messages::setSink(std::shared_ptr<MessageSink> sink)
{
    auto previous = currentSink();
    currentSink() = sink ? std::move(sink) : std::make_shared<ScreenSink>();
    return previous;
}

}  // namespace fw
