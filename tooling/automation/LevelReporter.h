// Watches the game frame by frame and writes one report per level played: when the game enters
// the game-over state, the level's numbers, win or loss, its gold, the throws it took (and how many
// of them bounced off a wall) and the simulated seconds from the start of the battle to the end.
// Read-only.
//
// Text form:  level 4 (template 1): win, gold 35, 5 throws (1 bounced), 24.5 s
// JSON form (one object per line):
//   {"log_level":4,"level":1,"result":"win","gold":35,"throws":5,"bounced":1,"sim_seconds":24.5}
// At the end of a run, a summary of the progress and of every shop item: whether it can be had
// (owned, or its unlock condition holds) and, when not, the stored counter that stops it:
//   progress: wallet 1040, best score 1040, ...; shop: item 3 locked (Gold: Own 1200 gold: ...)
//   {"progress":{"wallet":1040,...},"shop":[{"item":0,"state":"InUse","unlockable":true},
//    {"item":3,"state":"Lock","unlockable":false,"stopped_by":"Gold","reason":"Own 1200 gold: ..."}]}
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

struct LevelReport {
    int logLevel = 0;
    int level = 0;
    bool win = false;
    int gold = 0;
    int throws = 0;
    /// Throws whose knife bounced off at least one wall.
    int bounced = 0;
    double simSeconds = 0;

    nlohmann::json Json() const;
    std::string Text() const;
};

class LevelReporter {
public:
    /// `out` gets the reports (nullptr: none are printed); `json` picks the form.
    LevelReporter(std::FILE* out, bool json) : m_out(out), m_json(json) {}

    /// After every frame.
    void AfterFrame();
    /// Writes the end-of-run summary (see above).
    void Summary() const;
    /// The summary as JSON.
    static nlohmann::json SummaryJson();
    /// Levels reported so far.
    int Reported() const { return m_reported; }
    const LevelReport& Last() const { return m_last; }
    /// Throws counted in the level being played.
    int Throws() const { return m_throws; }
    /// Called with every report as it is made.
    std::function<void(const LevelReport&)> onReport;

private:
    std::FILE* m_out;
    bool m_json;
    int32_t m_prevState = -1;
    bool m_prevShoot = false;
    bool m_inLevel = false;
    int m_throws = 0;
    int m_bounced = 0;
    bool m_throwBounced = false;  // the current throw's knife has bounced off a wall
    uint64_t m_startFrame = 0;
    int m_reported = 0;
    LevelReport m_last;
};
