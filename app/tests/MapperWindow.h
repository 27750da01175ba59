#pragma once
// The MapperWindow suite: the main window as a mapper meets it beyond its
// first commands (maps in several ways, lines explained, errors that say
// where, cancelling, fitting the screen), on real files with the real
// library. Each file of the suite adds its own tests to this fixture.
#include "AppFixture.h"

class MapperWindow : public AppTest {
protected:
    std::string install;

    // An install folder with main/pak0.pak, the stock lists and settings
    // that point at it.
    void SetUp() override
    {
        install = app.path() + "/kingpin";
        app.writeStockLists(); // sky1, world/wind.wav, stock/wall.tga
        app.write("kingpin/main/pak0.pak", testkit::makePak({{"textures/stock/wall.tga", "t"}}));
        app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install + "\nDefaultMapPath=" + install +
                                      "/main/maps\nDefaultExtractPath=" + app.path() + "\n");
    }
};
