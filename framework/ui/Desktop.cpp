#include "framework/ui/Desktop.h"
#include "framework/ui/Accelerators.h"
#include "framework/ui/ContextMenuKeys.h"
#include "framework/ui/EditMask.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOption>
#include <QTextEdit>
#include <QTranslator>
#include <QWindow>
#include <algorithm>

namespace fw::ui {
namespace {

// Room for the title bar's icon and buttons around the title.
constexpr int kTitleBarButtons = 140;
// The usual width of a window manager's border, kept free until the window's own frame is known.
constexpr int kWindowBorder = 4;
// Width of the frame drawn inside a focused button's edge.
constexpr int kFocusFrame = 2;
// White kept on each side of a button's caption, clear of the frame and of the focus frame drawn inside its edge.
constexpr int kCaptionPadding = 10;

// A box that holds a value: a text, number or date edit, a list to choose from, a memo.
bool showsData(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget);
}

// What the translations of Qt shipped with the system still show in English: the kinds of the file list.
class QtTranslationGaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        static const QHash<QByteArray, QString> kinds{{"Folder", QStringLiteral("Pasta")},
                                                      {"File", QStringLiteral("Arquivo")},
                                                      {"Drive", QStringLiteral("Unidade")},
                                                      {"Shortcut", QStringLiteral("Atalho")},
                                                      {"Alias", QStringLiteral("Atalho")},
                                                      {"Unknown", QStringLiteral("Desconhecido")}};
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileIconProvider") != 0) return {};
        return kinds.value(QByteArray(source));
    }
};

class ClerkStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // Every progress bar shows its percentage in its middle, also one whose chunk has a colour of its own.
    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        if (auto* bar = qobject_cast<QProgressBar*>(widget)) bar->setAlignment(Qt::AlignCenter);
        if (showsData(widget)) {
            // A disabled box still shows a value the clerk reads: its text as dark as an editable one's, on the
            // grey of a box that is not typed in.
            QPalette palette = widget->palette();
            const QColor text = palette.color(QPalette::Active, QPalette::Text);
            for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
                palette.setColor(QPalette::Disabled, role, text);
            widget->setPalette(palette);
        }
    }
    using QProxyStyle::polish;

    // A button asks for room for its caption and the white either side, so a layout that gives it only what it
    // asks for never cuts its caption at the frame.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_PushButton)
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option); button && !button->text.isEmpty())
                result.rwidth() = std::max(result.width(), size.width() + 2 * (kCaptionPadding + kFocusFrame));
        return result;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus) && (option->state & State_Enabled)) {
            painter->save();
            QPen pen(option->palette.color(QPalette::Highlight), kFocusFrame);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(option->rect).adjusted(kFocusFrame, kFocusFrame, -kFocusFrame, -kFocusFrame), 3, 3);
            painter->restore();
        }
    }
};

class WindowFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // The control that has the focus when a window opens shows its frame at once: Qt would draw it only
            // after a first Tab, so a "..." or a toolbar button holding the focus would look like any other.
            if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow() &&
                                                                (window->windowType() == Qt::Dialog || window->windowType() == Qt::Window))
                window->setAttribute(Qt::WA_KeyboardFocusChange);
            auto* widget = qobject_cast<QDialog*>(watched);
            if (widget && widget->isWindow() && widget->windowType() == Qt::Dialog) {
                for (QLineEdit* box : widget->findChildren<QLineEdit*>())
                    if (!qobject_cast<QAbstractSpinBox*>(box->parentWidget()) && !qobject_cast<QComboBox*>(box->parentWidget()))
                        masks::fitToMask(box);
                giveDistinctAccelerators(widget);
                fitToScreen(widget);
            }
        }
        return false;
    }
};

class PageScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // Room for the vertical bar too: a page taller than the screen scrolls down without also scrolling sideways.
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return widget() ? widget()->sizeHint() + QSize(frame + bar, frame) : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return {4 * bar, 4 * bar};
    }

protected:
    // Controls added to the page after it was laid out change what it asks for: the window's layout must hear it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

}  // namespace

QScrollArea* scrollingPage(QWidget* page, QWidget* parent)
{
    auto* area = new PageScrollArea(parent);
    // The page is no control: a click on a blank spot or on a box that takes no focus leaves the focus where it
    // was, and Tab goes from control to control. The area still scrolls the focused control into view.
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

bool loadQtTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"), QStringLiteral("_"), folder) ||
        translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        // Asked first, so it answers only what the installed catalogue leaves in English.
        return app.installTranslator(translator) && app.installTranslator(new QtTranslationGaps(&app));
    }
    delete translator;
    return false;
}

int widthForTitle(const QWidget* window, const QString& title)
{
    QFont font = window->font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons;
}

void fitToScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) fitToArea(window, screen->availableGeometry());
}

void fitToArea(QWidget* window, const QRect& area)
{
    // A maximised window has the size of the screen: a resize would only take it out of that state.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    // Pages that took their controls after they were first laid out have asked for more room only by posted
    // requests: those run first, so the size asked for is the whole form's.
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The window manager's frame, title bar and borders, lies around the window: once it is known it is kept
    // free, before that a usual one.
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    QMargins frame(kWindowBorder, titleBar, kWindowBorder, kWindowBorder);
    if (const QWindow* handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        frame = handle->frameMargins();
    // A window Qt sized by itself was held to two thirds of the screen: it may take what its layout asks for.
    // A window given its size is widened and lengthened, within the screen, so its fields show without scrolling.
    QSize size = window->sizeHint().expandedTo(window->size());
    const int titleWidth = widthForTitle(window, window->windowTitle());
    if (size.width() < titleWidth && window->maximumWidth() >= titleWidth) size.setWidth(titleWidth);
    size = size.boundedTo(area.size().shrunkBy(frame)).expandedTo(window->minimumSize());
    if (size != window->size()) window->resize(size);
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QRect over = owner && owner->isVisible() ? owner->geometry() : area;
    // A window is placed by its frame.
    QRect placed(QPoint(), size.grownBy(frame));
    placed.moveCenter(over.center());
    placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height())));
    window->move(placed.topLeft());
}

void prepareDesktop(QApplication& app)
{
    loadQtTranslations(app);
    app.setStyle(new ClerkStyle(QStringLiteral("Fusion")));
    app.installEventFilter(new WindowFitter(&app));
    installContextMenuKeys();
}

}  // namespace fw::ui
