// The program's command line: parsing into options (nothing is acted on here), the help text,
// and the two folders the program needs, found the same way on every machine.
// Options take their value as the next argument or after "=" ("--frames 30", "--frames=30").
// Anything unknown or malformed gives a one-line error meant for standard error (exit code 2).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct CommandLineOptions {
    bool help = false;
    bool version = false;
    std::string assetsDir;  // "" = find it
    std::string dataDir;    // "" = from the environment
    int width = 540;
    int height = 960;
    bool sizeGiven = false;
    bool fullscreen = false;
    bool headless = false;
    int frames = -1;         // -1 = until the window closes / the game quits
    std::string screenshot;  // "" = none
    bool stats = false;
    std::string scene;  // "" = the default scene
    // Automation (tooling/automation/Automation.h)
    std::string script;    // "" = none
    std::string stateOut;  // "" = none
    std::string record;    // "" = none
    int autoplay = 0;      // levels to play; 0 = off
    bool reportJson = false;
    int memoryEvery = 0;  // 0 = never
    int jobs = 0;         // 0 = from the machine
    bool quickSearch = false;
    int useItem = -1;  // shop item chosen before the start; -1 = none
};

struct CommandLineResult {
    CommandLineOptions options;
    std::string error;  // one line; empty when the command line is good
    bool Ok() const { return error.empty(); }
};

/// Parses the arguments after the program name.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
/// The --help text.
std::string CommandLineUsage(const std::string& program);

/// The data folder: `option` when given, else $SLINGSLICE_DATA_DIR, else $XDG_DATA_HOME/slingslice
/// (an absolute XDG_DATA_HOME only), else $HOME/.local/share/slingslice (an absolute HOME only),
/// else "slingslice-data" in the current folder, and then `warning` (when given) says why and
/// names the folder. `getenv` reads the environment (tests pass their own).
std::string ResolveDataDir(const std::string& option, const std::function<const char*(const char*)>& getenv,
                           std::string* warning = nullptr);

/// The resource root: `option` when given (it must be a folder, else `error` is set and "" is
/// returned); otherwise the first existing "assets" folder beside the program or in one of its
/// parent folders (a build folder inside the source tree finds the source's assets), or in
/// "../share/slingslice/assets" of an installed program.
std::string FindAssetsDir(const std::string& option, const std::string& programDir, std::string* error);

}  // namespace engine
