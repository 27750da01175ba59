#pragma once
// What every window of the program does alike.
#include <QKeyEvent>
#include <QWidget>

namespace platform::qt {

// Puts the window in the middle of its screen (the primary one before it
// has one).
void centreOnScreen(QWidget& window);

// Escape without modifiers: the dialogs that have no Cancel must not close on it.
bool isEscape(const QKeyEvent* event);

} // namespace platform::qt
