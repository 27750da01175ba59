// trovelin-demo FOLDER: lays out a small demo for trying the program: a game
// installation whose main/pak0.pak holds the stock textures, sounds and skies,
// loose custom files, compiled maps and a map source that use both, a
// settings file pointing at it all (kept when it is already there), and the
// program's two icons that SFX Options and the conversion read.
#include "testkit/Fixtures.h"

#include <filesystem>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Placeholder bytes: the program lists and packs files, it never decodes them.
std::string tga() { return std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\0\x40\x40\x40", 21); }
std::string wav() { return std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0'); }

void write(const fs::path& path, const std::string& bytes) { testkit::writeFile(path.string(), bytes); }

const char* const Usage =
    "usage: trovelin-demo FOLDER\n"
    "Lays out a made-up Kingpin installation in FOLDER for trying Trovelin: maps,\n"
    "stock files in main/pak0.pak, custom files beside it, the program's icons and\n"
    "a trovelin.ini pointing at it all (an existing one is kept). A folder whose\n"
    "name begins with \"-\" is written ./-NAME.\n";

} // namespace

int main(int argc, char** argv)
{
    const std::string arg = argc == 2 ? argv[1] : "";
    if (arg == "--help" || arg == "-h") {
        std::cout << Usage;
        return 0;
    }
    // An option is never taken for the folder: "--hlep" would make one.
    if (argc != 2 || arg.empty() || arg.front() == '-') {
        if (!arg.empty() && arg.front() == '-') std::cerr << "trovelin-demo: unknown option " << arg << "\n";
        std::cerr << Usage;
        return 1;
    }
    try {
        const fs::path root = fs::absolute(argv[1]);
        const fs::path game = root / "kingpin";
        const fs::path main = game / "main";

        write(main / "maps/dm_warehouse.bsp",
              testkit::makeBsp({{"walls/brick1", "floor/conc2", "warehouse/crate_a", "warehouse/sign_neon",
                                 "warehouse/crate_a", "Walls/Brick1"},
                                "{\n\"classname\" \"worldspawn\"\n\"sky\" \"nightcity\"\n}\n"
                                "{\n\"classname\" \"target_speaker\"\n\"noise\" \"world/rain.wav\"\n}\n"
                                "{\n\"classname\" \"target_speaker\"\n\"noise\" \"warehouse/hum\"\n}\n"}));
        write(main / "maps/sr_alley.bsp",
              testkit::makeBsp({{"walls/brick1", "alley/graffiti", "alley/bin"},
                                "{\n\"classname\" \"worldspawn\"\n\"sky\" \"sr\"\n}\n"
                                "{\n\"classname\" \"target_speaker\"\n\"noise\" \"alley/cat.wav\"\n}\n"}));
        write(main / "maps/bar_room.map",
              "// demo map source\r\n{\r\n\"classname\" \"worldspawn\"\r\n\"sky\" \"nightcity\"\r\n{\r\n"
              "( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 ) bar/counter 0 0 0 1 1\r\n"
              "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) floor/conc2 0 0 0 1 1\r\n"
              "( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) test/num_0 0 0 0 1 1\r\n}\r\n}\r\n"
              "{\r\n\"classname\" \"target_speaker\"\r\n\"noise\" \"bar/jukebox.wav\"\r\n}\r\n");

        // The game's own files live in its archive, as in a real installation;
        // ./run builds the stock lists from it with "trovelin-cli stock-lists".
        std::vector<testkit::PakFile> stock;
        for (const char* t : {"walls/brick1", "floor/conc2", "alley/bin"})
            stock.push_back({std::string("textures/") + t + ".tga", tga()});
        for (const char* n : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "colon", "minus", "space"})
            stock.push_back({std::string("textures/test/num_") + n + ".tga", tga()});
        for (const char* s : {"world/rain", "world/wind"}) stock.push_back({std::string("sound/") + s + ".wav", wav()});
        for (const char* sky : {"sr", "hell"})
            for (const char* face : {"bk", "dn", "ft", "lf", "rt", "up"})
                stock.push_back({std::string("env/") + sky + face + ".tga", tga()});
        stock.push_back({"pics/conchars.pcx", "not used by maps"});
        write(main / "pak0.pak", testkit::makePak(stock));

        // The custom files, loose, where the maps expect them.
        for (const char* t : {"warehouse/crate_a", "warehouse/sign_neon", "alley/graffiti", "bar/counter"})
            write(main / "textures" / (std::string(t) + ".tga"), tga());
        for (const char* s : {"warehouse/hum", "alley/cat", "bar/jukebox"})
            write(main / "sound" / (std::string(s) + ".wav"), wav());
        for (const char* face : {"bk", "dn", "ft", "lf", "rt", "up"})
            write(main / "env" / (std::string("nightcity") + face + ".tga"), tga());

        // The icons this build drew (data/), as an installed copy has them.
        for (const char* icon : {"trovelin.ico", "sfx.ico"})
            fs::copy_file(fs::path(TROVELIN_ICONS_DIR) / icon, root / icon, fs::copy_options::overwrite_existing);

        fs::create_directories(root / "out");
        if (!fs::exists(root / "trovelin.ini"))
            write(root / "trovelin.ini", "[Path]\nKingpinInstallPath=" + game.string() +
                                             "\nDefaultExtractPath=" + (root / "out").string() +
                                             "\nDefaultMapPath=" + (main / "maps").string() + "\n");
        std::cout << root.string() << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "trovelin-demo: " << e.what() << '\n';
        return 1;
    }
}
