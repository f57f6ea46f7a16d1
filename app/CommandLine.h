// The program's command line: parsing into options (nothing is acted on here) and the help text.
// The engine and the tools layer take what they need from the options as plain values (the
// folders, the window's size, the automation's options).
// Options take their value as the next argument or after "=" ("--frames 30", "--frames=30").
// Anything unknown or malformed gives a one-line error meant for standard error (exit code 2).
#pragma once

#include <string>
#include <vector>

#include "tooling/automation/AutomationOptions.h"

namespace app {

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
    std::string scene;             // "" = the default scene
    AutomationOptions automation;  // windowed unless --headless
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

}  // namespace app
