#include "Dialogs.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform::qt {

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen) window.move(screen->availableGeometry().center() - window.rect().center());
}

bool isEscape(const QKeyEvent* event) { return event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier; }

} // namespace platform::qt
