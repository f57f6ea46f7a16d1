// Where the game's data files live on this device: the folder the program was given for its
// saved data (preferences, log, the "data-files" folder of plain data files and pictures).
// The program sets it at start-up. While it is not set, Get() gives the running Engine's
// configured dataDir, and without one "data" below the current directory.
#pragma once

#include <string>

namespace engine {

class DataFolder {
public:
    /// The data folder: the one set, else the engine configuration's dataDir, else "data".
    static std::string Get();
    /// Sets the data folder ("" goes back to the default).
    static void Set(const std::string& dir);
};

}  // namespace engine
