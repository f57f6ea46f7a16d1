// The web page's lasting storage: the data folder is IndexedDB mounted by the page script
// (WebStorage.js) and read in before the program starts. Files written there stay in memory
// until Flush() copies the folder to IndexedDB, which finishes a moment later, in the background.
#pragma once

namespace engine {

class WebStorage {
public:
    /// The data folder (the mount point of WebStorage.js).
    static constexpr const char* kDataFolder = "/data";
    /// Starts copying the data folder to IndexedDB; a flush asked for while one runs follows it.
    static void Flush();
};

}  // namespace engine
