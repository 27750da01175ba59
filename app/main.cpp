// Trovelin: finds the textures, sounds and sky a Kingpin map needs beyond the
// game's own, and lists them for packing.
#include "Main.h"
#include "StartArguments.h"
#include "UserFolder.h"

#include "platform/Error.h"
#include "platform/Hooks.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtPrompts.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    platform::qt::Application app(argc, argv);
    platform::qt::QtPrompts prompts;
    platform::PromptsScope useQtPrompts(prompts);
    // Read before --user-folder moves the working directory: maps named
    // relative to where the user started the program are found there.
    const StartArguments arguments = parseStartArguments(argc, argv, platform::currentDirectory());
    // Started from the desktop's menu: the per-user folder is the
    // application folder (UserFolder.h). Either way the application folder
    // gets the icons that ship with the program.
    const std::vector<std::string> dataFolders{platform::installedDataDirectory(), platform::systemDataDirectory()};
    if (arguments.userFolder) {
        try {
            userfolder::enter(userfolder::path(), dataFolders);
        } catch (const std::exception& error) {
            platform::reportError(error);
            return 1;
        }
    } else {
        userfolder::copyIcons(platform::currentDirectory(), dataFolders);
    }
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
    // Once the window is up, so that what adding them says shows over it.
    if (!arguments.maps.empty())
        QTimer::singleShot(0, form.get(), [&form, &arguments] { form->addMaps(arguments.maps); });
    return app.exec();
}
