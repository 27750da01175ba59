#pragma once
// What every window of the program does alike.
#include <QKeyEvent>
#include <QRect>
#include <QWidget>

class QDialog;

namespace platform::qt {

// Puts the window in the middle of its screen (the primary one before it
// has one).
void centreOnScreen(QWidget& window);

// Escape without modifiers: the dialogs that have no Cancel must not close on it.
bool isEscape(const QKeyEvent* event);

// The part of a dialog above its buttons, for the caller to lay out; the
// dialog's own layout holds it and then the buttons. It is what fitToScreen
// scrolls.
QWidget* makeDialogBody(QDialog& dialog);

// Makes a dialog laid out around a body (makeDialogBody), window frame
// included, fit in available, a screen's available geometry. When the whole
// dialog does not fit, the body goes into a scroll area that takes the room
// left, and the buttons stay below it, in sight; a dialog that fits is left
// exactly as it is.
void fitToScreen(QDialog& dialog, const QRect& available);

// fitToScreen on the dialog's screen, then centreOnScreen: for the show
// event of each dialog with a body.
void placeOnScreen(QDialog& dialog);

// The least width that shows caption whole in a window's title bar, beside
// the window manager's icon and buttons, in window's fonts.
int captionWidth(const QWidget& window, const QString& caption);

} // namespace platform::qt
