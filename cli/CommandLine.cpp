#include "CommandLine.h"

#include "AppDir.h"

namespace cli {

void commandParser(CLI::App& app, const std::string& about)
{
    app.get_formatter()->label("Usage", "usage");
    app.get_formatter()->label("REQUIRED", "");
    app.get_formatter()->column_width(24);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.footer(about);
    // CLI11 takes "/x" for an option on Windows; here it is a list line
    // ("/main/maps/a.bsp") or a path, as everywhere.
    app.allow_windows_style_options(false);
    // Also after the command's name, where a user adding it to a command
    // line puts it.
    addAppDirOption(app);
}

std::optional<int> parseArguments(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err)
{
    // CLI11 consumes this vector from its back, so "a.bsp --why" is handed over as "--why",
    // "a.bsp".
    std::vector<std::string> reversed(args.rbegin(), args.rend()); // as CLI11 takes them
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so this handler must stay first or --help would end
        // as misuse.
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        const std::string help = app.help();
        // Takes the help's first line with its line break; if there were none, npos + 1 wraps to 0
        // and nothing is added.
        err << app.get_name() << ": " << e.what() << "\n"
            << help.substr(0, help.find('\n') + 1) << "Run '" << app.get_name() << " --help' for its options.\n";
        return 1;
    }
    return std::nullopt;
}

void addIntakeOptions(CLI::App& app, maps::IntakeOptions& options, std::string& install)
{
    // A script trusts what it is given: another game's .bsp gives nothing
    // but its refusal, never a list read from bytes of another layout.
    options.kingpinMapsOnly = true;
    CLI::App* maps = app.add_option_group("What the maps give");
    maps->add_flag_callback(
        "--no-textures", [&options] { options.textures = false; }, "do not list custom textures");
    maps->add_flag_callback(
        "--no-sounds", [&options] { options.sounds = false; }, "do not list custom sounds");
    maps->add_flag_callback(
        "--no-sky", [&options] { options.sky = false; }, "do not list the faces of a custom sky");
    maps->add_flag_callback(
        "--no-bsp", [&options] { options.bsp = false; }, "do not list the map's .bsp entry");
    maps->add_flag("--map", options.map, "list the map's .map entry too");
    maps->add_flag("--deep", options.deep,
                   "also every further file the maps need, by the game's own\n"
                   "rules: items' models and their skins, sprites' frames,\n"
                   "characters' skins, cut-scene files, next maps and films,\n"
                   "the sky's window reflection, route files; what the\n"
                   "install's .pak archives hold is stock. Its warnings\n"
                   "(values the game would fail on) go to stderr and give\n"
                   "exit code 2");
    maps->add_flag("--follow", options.follow,
                   "also each next map (worldspawn's \"nextmap\", a\n"
                   "target_changelevel's \"map\") that the install holds as\n"
                   "main/maps/NAME.bsp and its .pak archives do not, and\n"
                   "theirs in turn, each once, as if given after the map");
    maps->add_option("--install", install,
                     "the install folder; default [Path] KingpinInstallPath\n"
                     "of trovelin.ini in the application folder (--app-dir)")
        ->type_name("DIR");
}

} // namespace cli
