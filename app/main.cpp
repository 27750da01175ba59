// Trovelin: finds the textures, sounds and sky a Kingpin map needs beyond the
// game's own, and lists them for packing.
#include "Main.h"

#include "platform/Prompts.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtPrompts.h"

int main(int argc, char** argv)
{
    platform::qt::Application app(argc, argv);
    platform::qt::QtPrompts prompts;
    platform::PromptsScope useQtPrompts(prompts);
    const std::unique_ptr<TMainForm> form = startUp();
    if (!form) return 1;
    form->show();
    return app.exec();
}
