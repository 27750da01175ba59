#include "Load.h"

#include "Path.h"
#include "platform/qt/Dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QWindow>

TLoadForm::TLoadForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(108, 33);
    Label1 = new QLabel("Loading...", this);
    Label1->setObjectName("Label1");
    QFont arial("Arial");
    arial.setPixelSize(16);
    Label1->setFont(arial);
    Label1->move(16, 8);
    Label1->adjustSize();
}

void TLoadForm::showAndPaint()
{
    platform::qt::centreOnScreen(*this);
    show();
    raise();
    // The window system maps a new window a little later; wait for that (not
    // long: a splash is not worth delaying the start for), then paint.
    QElapsedTimer waited;
    waited.start();
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < 500) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    repaint();
    QCoreApplication::processEvents();
}
