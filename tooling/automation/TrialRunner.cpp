#include "tooling/automation/TrialRunner.h"

#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/assets/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tooling/automation/HeadlessGame.h"
#include "tooling/probes/ActionExecutor.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Files of the data folder a run reads back: its saved progress and edited data files; the
/// logs and the analytics record are only ever written.
bool KeptInRecord(const fs::path& rel) {
    const std::string name = rel.filename().string();
    return name != "slingslice.log" && name != "analytics.jsonl" && name.find(".tmp-") == std::string::npos;
}

std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

/// A folder for one trial: in memory where the system has one (a trial's saves are thrown away,
/// and the store syncs every save to the disk), else below TMPDIR or /tmp.
std::string MakeTempDir() {
    const char* base = std::getenv("TMPDIR");
    for (const std::string& root : {std::string("/dev/shm"), std::string(base && *base ? base : "/tmp")}) {
        std::string dir = root + "/slingslice-try-XXXXXX";
        if (::mkdtemp(dir.data())) return dir;
    }
    return "";
}

/// Rebuilds the run in a fresh game in `dir` and plays on to `presentFrame`; false when the
/// game could not be rebuilt.
bool Rebuild(const RunRecord& from, int presentFrame, HeadlessGame& game) {
    engine::Engine& eng = game.engine();
    eng.SetScreenSize(from.screenWidth, from.screenHeight);
    if (!game.Start()) return false;
    ActionExecutor exec;
    size_t next = 0;
    std::string error;
    while (ActionExecutor::NextFrame() < presentFrame) {
        while (next < from.actions.size() && from.actions[next].atFrame <= ActionExecutor::NextFrame()) {
            if (!exec.Execute(from.actions[next], error)) return false;
            ++next;
        }
        eng.RunFrame(kFrame);
    }
    // What the run took in the present frame, before it asked for the trials.
    for (; next < from.actions.size(); ++next)
        if (!exec.Execute(from.actions[next], error)) return false;
    return true;
}

std::string RunOne(const RunRecord& from, int presentFrame, int i,
                   const std::function<std::string(int)>& job) {
    std::optional<engine::LogMute> mute;
    if (!std::getenv("SLINGSLICE_AUTOPLAY_VERBOSE")) mute.emplace();
    const std::string dir = MakeTempDir();
    if (dir.empty()) return "";
    std::string result;
    try {
        bool written = true;
        for (const auto& [rel, bytes] : from.files) {
            const fs::path p = fs::path(dir) / rel;
            std::error_code ec;
            fs::create_directories(p.parent_path(), ec);
            std::ofstream out(p, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            written = written && static_cast<bool>(out);
        }
        if (written) {
            HeadlessGame game(from.assetsDir, dir);
            if (Rebuild(from, presentFrame, game)) result = job(i);
        }
    } catch (...) {
        result.clear();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return result;
}

}  // namespace

void RunRecord::CaptureStart() {
    engine::Engine& eng = engine::Engine::Get();
    RunRecord& r = Current();
    r = RunRecord{};
    r.captured = true;
    r.assetsDir = eng.config().assetsDir;
    r.screenWidth = eng.ScreenWidth();
    r.screenHeight = eng.ScreenHeight();
    const fs::path root = engine::DataFolder::Get();
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path rel = fs::relative(it->path(), root, ec);
        if (ec || !KeptInRecord(rel)) continue;
        if (auto bytes = ReadFile(it->path())) r.files.emplace_back(rel.string(), std::move(*bytes));
    }
}

RunRecord& RunRecord::Current() {
    return engine::Engine::Get().RunState<RunRecord>();
}

void RunRecord::Note(const ScriptAction& done) {
    actions.push_back(done);
}

std::vector<std::string> TrialRunner::Run(const RunRecord& from, int presentFrame, int n, int parallel,
                                          const std::function<std::string(int)>& job) {
    std::vector<std::string> results(static_cast<size_t>(std::max(n, 0)));
    if (n <= 0 || !from.captured) return results;
    const int workers = std::clamp(parallel, 1, n);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < n; i = next++)
            results[static_cast<size_t>(i)] = RunOne(from, presentFrame, i, job);
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w)
        threads.emplace_back(work);
    for (std::thread& t : threads)
        t.join();
    return results;
}
