#include "Dialogs.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace platform::qt {

namespace {

constexpr const char* BodyName = "DialogBody";
// The room the body of a scrolled dialog leaves for the rest (margins,
// buttons), kept from when it was put into its scroll area.
constexpr const char* RestProperty = "trovelinDialogRest";

const QScreen* screenOf(const QWidget& window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

int titleBarHeight(const QWidget& window)
{
    return std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight), window.fontMetrics().height() + 8);
}

// What the window manager adds around the window: the real frame once it
// has one, an estimate of a title bar and borders before.
QSize frameExtent(const QWidget& window)
{
    const QSize real = window.frameGeometry().size() - window.geometry().size();
    if (window.isVisible() && real.height() > 0) return real;
    return {8, titleBarHeight(window) + 8};
}

} // namespace

void centreOnScreen(QWidget& window)
{
    if (const QScreen* screen = screenOf(window))
        window.move(screen->availableGeometry().center() - window.rect().center());
}

bool isEscape(const QKeyEvent* event) { return event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier; }

QWidget* makeDialogBody(QDialog& dialog)
{
    auto* body = new QWidget(&dialog);
    body->setObjectName(BodyName);
    return body;
}

void fitToScreen(QDialog& dialog, const QRect& available)
{
    QWidget* body = dialog.findChild<QWidget*>(BodyName);
    QLayout* layout = dialog.layout();
    if (!body || !layout) return;
    const QSize room = available.size() - frameExtent(dialog);
    auto* scroll = dialog.findChild<QScrollArea*>(QString(BodyName) + "Scroll");
    if (!scroll) {
        layout->activate();
        const QSize whole = layout->totalSizeHint();
        if (whole.width() <= room.width() && whole.height() <= room.height()) return;
        const QSize bodySize = body->sizeHint();
        dialog.setProperty(RestProperty, whole - bodySize);
        scroll = new QScrollArea(&dialog);
        scroll->setObjectName(QString(BodyName) + "Scroll");
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus); // Tab goes on as before; a field it reaches is scrolled to
        scroll->setWidgetResizable(true);
        // Scrolled, never squeezed: the body keeps the size it is laid out for.
        body->setMinimumSize(bodySize);
        delete layout->replaceWidget(body, scroll);
        scroll->setWidget(body);
        // Made after the dialog was shown, perhaps: it does not show with it.
        scroll->show();
    }
    const QSize rest = dialog.property(RestProperty).toSize();
    const QSize content = body->minimumSize();
    const QSize left = room - rest;
    const int bar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A bar for one direction takes room from the other.
    const bool tall = content.height() > left.height();
    const bool wide = content.width() + (tall ? bar : 0) > left.width();
    const bool tallToo = content.height() + (wide ? bar : 0) > left.height();
    scroll->setFixedSize(std::max(std::min(content.width() + (tallToo ? bar : 0), left.width()), bar * 4),
                         std::max(std::min(content.height() + (wide ? bar : 0), left.height()), bar * 4));
    layout->activate();
    dialog.adjustSize();
}

void placeOnScreen(QDialog& dialog)
{
    if (const QScreen* screen = screenOf(dialog)) fitToScreen(dialog, screen->availableGeometry());
    centreOnScreen(dialog);
}

int captionWidth(const QWidget& window, const QString& caption)
{
    // Title bars mostly show their text in bold; the window manager's icon
    // and its three buttons take about a bar's height each.
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(caption) + 5 * titleBarHeight(window);
}

} // namespace platform::qt
