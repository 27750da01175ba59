#pragma once
// The program's application object. Handlers already run inside
// platform::guarded; this is the net beneath them: an error that still
// reaches Qt's event delivery is shown as the default error report instead
// of unwinding through Qt, and the program goes on.
#include <QApplication>

namespace platform::qt {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform::qt
