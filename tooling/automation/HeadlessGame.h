// The game set up headless the way the program sets it up (engine on the resource tree, the
// standard frame systems, the preference store in the data folder, the first scene), for the
// tools and benchmarks that play it. Each game is a run of its own (its engine holds all of it),
// so games may follow each other in one process or play side by side in threads. Start records
// the start of the run, for trials that rebuild it (TrialRunner).
#pragma once

#include <memory>
#include <string>

namespace engine {
class Engine;
}

class HeadlessGame {
public:
    /// `dataDir` holds the saved progress ("prefs.txt") and the log; it must exist.
    HeadlessGame(const std::string& assetsDir, const std::string& dataDir);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// Loads the first scene ("Main"); false when it cannot be loaded.
    bool Start();
    engine::Engine& engine() { return *m_engine; }

    /// Writes saved progress into `dataDir` before a game starts there: the level template to
    /// play and the count of levels reached.
    static bool WriteProgress(const std::string& dataDir, int level, int logLevel);

private:
    std::unique_ptr<engine::Engine> m_engine;
};
