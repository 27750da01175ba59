// Trovelin: finds the textures, sounds and sky a Kingpin map needs beyond the
// game's own, and lists them for packing.
#include "Main.h"

#include "platform/Hooks.h"
#include "platform/Prompts.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtPrompts.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    platform::qt::Application app(argc, argv);
    platform::qt::QtPrompts prompts;
    platform::PromptsScope useQtPrompts(prompts);
    // Packing and converting run on this thread: the windows stay live
    // through these, and the pointer says the program is busy.
    platform::setProcessEventsHook([] { QCoreApplication::processEvents(); });
    platform::setBusyCursorHook([](bool busy) {
        if (busy) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else QGuiApplication::restoreOverrideCursor();
    });
    const std::unique_ptr<TMainForm> form = startUp();
    if (!form) return 1;
    form->show();
    return app.exec();
}
