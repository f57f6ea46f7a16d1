// Level check: shows that every shipped level can be won by the autoplayer, and reports the most
// gold found for it.
//
//   check_levels [--assets DIR] [--level N ...] [--jobs N] [--no-gold-search] [--throws]
//
// Each level is played from saved progress that starts at it, in a headless game of its own (its
// own engine), by the autoplayer exactly as `slingslice --autoplay 1` plays it; that run
// must win. A second run weighs gold more than distance (a slice is worth 8 units of runway
// instead of 2) and tries every candidate pull rather than climbing to the best (a lone rich pull
// is not missed), and the larger of the two golds is reported as the most found. The level layouts
// are played as shipped.
// With --throws, each throw of both runs is listed under its level (for level authors).
// Output: one line per level, with how many throws of its most-gold run bounce off a side wall;
// exit code 0 when every level was won with at least one bank shot in its most-gold run, 1 when
// one was not (the line says where the autoplayer stood and what its last throws did, or that no
// throw bounced), 2 for a bad command line.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/ProgramFolders.h"
#include "play/level/LevelMgr.h"
#include "tooling/automation/AutoPlayer.h"
#include "tooling/automation/HeadlessGame.h"
#include "tooling/automation/LevelReporter.h"

namespace {

using nlohmann::json;

struct Run {
    int level;
    float goldWeight;
};

// Plays one level in a game of its own; the result as JSON.
std::string PlayLevel(const std::string& assets, const Run& run, int jobs) {
    json r;
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/slingslice-check-XXXXXX";
    if (!::mkdtemp(dir.data())) return json{{"error", "no temporary folder"}}.dump();
    engine::LogCapture log(true);
    if (!HeadlessGame::WriteProgress(dir, run.level, run.level)) {
        r["error"] = "cannot write the saved progress";
    } else {
        HeadlessGame game(assets, dir);
        if (!game.Start()) {
            r["error"] = "cannot load the first scene";
        } else {
            ActionExecutor exec;
            LevelReporter reporter(nullptr, false);
            AutoPlayer::Options o;
            o.levels = 1;
            o.parallel = jobs;
            o.goldWeight = run.goldWeight;
            o.everyCandidate = run.goldWeight != AutoPlayer::Options{}.goldWeight;
            AutoPlayer player(exec, reporter, o);
            const auto t0 = std::chrono::steady_clock::now();
            for (int frame = 0; frame < 60 * 600 && player.BeforeFrame(); ++frame) {
                game.engine().RunFrame();
                reporter.AfterFrame();
            }
            r["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (player.Failed()) r["error"] = player.Error();
            if (reporter.Reported() > 0) {
                const LevelReport& l = reporter.Last();
                r["win"] = l.win;
                r["gold"] = l.gold;
                r["throws"] = l.throws;
                r["bounced"] = l.bounced;
                r["sim_seconds"] = l.simSeconds;
                r["template"] = l.level;
            } else if (!r.contains("error")) {
                r["error"] = "the level did not end";
            }
            r["mismatches"] = player.Mismatches();
            json lines = json::array();
            for (const engine::LogLine& l : log.Lines())
                if (l.text.rfind("AUTOPLAY: level", 0) == 0) lines.push_back(l.text);
            r["throw_log"] = lines;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return r.dump();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: check_levels [--assets DIR] [--level N ...] [--jobs N] [--no-gold-search] "
                 "[--throws]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets;
    std::vector<int> levels;
    int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    bool goldSearch = true;
    bool listThrows = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (a == "--level" && i + 1 < argc) {
            const int n = std::atoi(argv[++i]);
            if (n < 1 || n > LevelMgr::MAX_LEVEL) return Usage();
            levels.push_back(n);
        } else if (a == "--jobs" && i + 1 < argc) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--no-gold-search") {
            goldSearch = false;
        } else if (a == "--throws") {
            listThrows = true;
        } else {
            return Usage();
        }
    }
    std::string error;
    assets = engine::FindAssetsDir(assets, std::filesystem::path(argv[0]).parent_path().string(), &error);
    if (assets.empty()) {
        std::fprintf(stderr, "check_levels: %s\n", error.c_str());
        return 2;
    }
    if (levels.empty())
        for (int n = 1; n <= LevelMgr::MAX_LEVEL; ++n)
            levels.push_back(n);

    std::vector<Run> runs;
    for (int n : levels) {
        runs.push_back(Run{n, AutoPlayer::Options{}.goldWeight});
        if (goldSearch) runs.push_back(Run{n, 8.0f});
    }
    // One level at a time, each a game of its own; each one tries its throws `jobs` at a time.
    std::vector<std::string> results;
    for (const Run& run : runs)
        results.push_back(PlayLevel(assets, run, jobs));

    bool allWon = true;
    bool allBounce = true;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].goldWeight != AutoPlayer::Options{}.goldWeight) continue;
        const int n = runs[i].level;
        json plain = json::parse(results[i], nullptr, false);
        json rich = goldSearch && i + 1 < runs.size() ? json::parse(results[i + 1], nullptr, false) : json();
        if (plain.is_discarded() || plain.is_null()) plain = json{{"error", "the game crashed"}};
        const bool won = plain.value("win", false);
        if (won) {
            // The run reported as the most gold is the one whose bank shots are counted.
            json best = plain;
            std::string how = "the autoplayer";
            if (rich.is_object() && rich.value("win", false) &&
                rich.value("gold", 0) > plain.value("gold", 0)) {
                best = rich;
                how = "the gold-seeking search, " + std::to_string(rich.value("throws", 0)) + " throws";
            }
            const int bounced = best.value("bounced", 0);
            std::printf(
                "level %d: won by the autoplayer in %d throws (%d off a wall, %.1f s of play) with gold %d; "
                "most "
                "gold found %d (%s), %d of its %d throws bounce off a wall\n",
                n, plain.value("throws", 0), plain.value("bounced", 0), plain.value("sim_seconds", 0.0),
                plain.value("gold", 0), best.value("gold", 0), how.c_str(), bounced, best.value("throws", 0));
            if (listThrows)
                for (const json* run : {&plain, &rich})
                    if (run->is_object() && run->contains("throw_log"))
                        for (const auto& l : (*run)["throw_log"])
                            std::printf("    %s%s\n", run == &rich ? "(gold-seeking) " : "",
                                        l.get<std::string>().c_str());
            if (bounced == 0) {
                // The side walls are there to be used: every level has gold or a safe line that
                // only a bank shot reaches.
                allBounce = false;
                std::printf("    NO BANK SHOT: the most gold of level %d was won without a bounce\n", n);
            }
        } else {
            allWon = false;
            std::printf("level %d: NOT WON: %s\n", n,
                        plain.contains("error")
                            ? plain["error"].get<std::string>().c_str()
                            : ("lost after " + std::to_string(plain.value("throws", 0)) +
                               " throws with gold " + std::to_string(plain.value("gold", 0)))
                                  .c_str());
            if (plain.contains("throw_log"))
                for (const auto& l : plain["throw_log"])
                    std::printf("    %s\n", l.get<std::string>().c_str());
        }
        if (plain.value("mismatches", 0) > 0)
            std::printf("    warning: %d throws played out differently than tried\n",
                        plain.value("mismatches", 0));
    }
    std::fflush(stdout);
    return allWon && allBounce ? 0 : 1;
}
