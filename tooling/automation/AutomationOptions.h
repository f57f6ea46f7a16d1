// What the program's automation is asked to do (Automation.h says what each mode does). Plain
// values: the program's command line fills them, tests and tools set them directly.
#pragma once

#include <string>

/// How the autoplayer searches its candidate throws (AutoPlayer::Options).
enum class ThrowSearch {
    Climb,  // a coarse grid, then climbing to the best on the fine grid (the default)
    Full,   // every candidate of the fine grid
    Quick,  // a coarser grid and fewer safety checks, climbed the same way
};

struct AutomationOptions {
    std::string script;    // "" = none; "-" = standard input
    std::string stateOut;  // "" = none
    std::string record;    // "" = none
    int autoplay = 0;      // levels; 0 = off
    bool reportJson = false;
    int memoryEvery = 0;  // print the resident memory every N levels (0 = never)
    int jobs = 0;         // candidate throws tried at once (0 = from the machine)
    ThrowSearch search = ThrowSearch::Climb;
    int useItem = -1;       // shop item unlocked and chosen before the start (-1: none)
    bool windowed = false;  // the game runs in a window
};
