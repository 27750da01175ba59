// main() of the Qt test programs: an offscreen application object, the
// program's own, and a last guard against a window left waiting for a person.
#include "platform/qt/Application.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Also when the program only lists its tests for CTest at build time.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::qt::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    // Tests drive their windows with a ModalScript; a modal window that
    // still stands after 10 s was opened outside one: fail and close it.
    QPointer<QWidget> seen;
    qint64 since = 0;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (w != seen) {
            seen = w;
            since = QDateTime::currentMSecsSinceEpoch();
        } else if (w && QDateTime::currentMSecsSinceEpoch() - since > 10000) {
            ADD_FAILURE() << "modal window left open: " << w->metaObject()->className();
            w->close();
        }
    });
    guard.start(100);
    return RUN_ALL_TESTS();
}
