#include "Application.h"

#include "platform/Error.h"

namespace platform::qt {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        try {
            platform::reportError(error);
        } catch (...) {
            // No way left to tell anyone; dropping it beats unwinding Qt.
        }
        return false;
    }
}

} // namespace platform::qt
