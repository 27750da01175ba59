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
    platform::setApplicationTitle("Trovelin");
    TMainForm form;
    form.show();
    return app.exec();
}
