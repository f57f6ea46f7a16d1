#include "tooling/automation/TrialRunner.h"

#include <stdlib.h>
#include <unistd.h>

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

// The journal's file, removed with the last record that holds it.
struct RunRecord::Journal {
    std::string path;
    std::ofstream out;
    ~Journal() {
        out.close();
        std::error_code ec;
        fs::remove(path, ec);
    }
};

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

/// TMPDIR when set, else /tmp.
std::string TempRoot() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

/// A folder for one trial: in memory where the system has one (a trial's saves are thrown away,
/// and the store syncs every save to the disk), else below TMPDIR or /tmp.
std::string MakeTempDir() {
    for (const std::string& root : {std::string("/dev/shm"), TempRoot()}) {
        std::string dir = root + "/slingslice-try-XXXXXX";
        if (::mkdtemp(dir.data())) return dir;
    }
    return "";
}

/// Reads the record's actions in order: the journalled lines, then those after them.
class ActionReader {
public:
    explicit ActionReader(const RunRecord& from) : m_from(from) {
        if (from.journal && from.journalled > 0) m_in.open(from.journal->path);
    }
    /// The next action, or nothing at the end (or at a line that no longer reads).
    const ScriptAction* Peek() {
        if (!m_next) m_next = Read();
        return m_next ? &*m_next : nullptr;
    }
    void Take() { m_next.reset(); }
    bool Broken() const { return m_broken; }

private:
    std::optional<ScriptAction> Read() {
        std::string line, error;
        while (m_lines < m_from.journalled && std::getline(m_in, line)) {
            ++m_lines;
            std::optional<ScriptAction> a;
            if (!ParseScriptLine(line, static_cast<int>(m_lines), a, error)) {
                m_broken = true;
                return std::nullopt;
            }
            if (a) return a;
        }
        if (m_lines < m_from.journalled) {  // the journal ended early
            m_broken = true;
            return std::nullopt;
        }
        if (m_after < m_from.actions.size()) return m_from.actions[m_after++];
        return std::nullopt;
    }

    const RunRecord& m_from;
    std::ifstream m_in;
    size_t m_lines = 0, m_after = 0;
    std::optional<ScriptAction> m_next;
    bool m_broken = false;
};

/// Rebuilds the run in a fresh game in `dir` and plays on to `presentFrame`; false when the
/// game could not be rebuilt.
bool Rebuild(const RunRecord& from, int presentFrame, HeadlessGame& game) {
    engine::Engine& eng = game.engine();
    eng.SetScreenSize(from.screenWidth, from.screenHeight);
    if (!game.Start()) return false;
    ActionExecutor exec;
    ActionReader actions(from);
    std::string error;
    while (ActionExecutor::NextFrame() < presentFrame) {
        for (const ScriptAction* a = actions.Peek(); a && a->atFrame <= ActionExecutor::NextFrame();
             a = actions.Peek()) {
            if (!exec.Execute(*a, error)) return false;
            actions.Take();
        }
        eng.RunFrame(kFrame);
    }
    // What the run took in the present frame, before it asked for the trials.
    for (const ScriptAction* a = actions.Peek(); a; a = actions.Peek()) {
        if (!exec.Execute(*a, error)) return false;
        actions.Take();
    }
    return !actions.Broken();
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
    // Once a journal could not be made, the record goes on in memory, in order.
    if (!journal && actions.empty()) {
        std::string path = TempRoot() + "/slingslice-run-XXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd >= 0) {
            ::close(fd);
            journal = std::make_shared<Journal>();
            journal->path = path;
            journal->out.open(path, std::ios::trunc);
        }
    }
    if (!journal || !actions.empty() || !journal->out) {
        actions.push_back(done);
        return;
    }
    journal->out << FormatScriptAction(done) << '\n';
    ++journalled;
}

std::vector<std::string> TrialRunner::Run(const RunRecord& from, int presentFrame, int n, int parallel,
                                          const std::function<std::string(int)>& job) {
    std::vector<std::string> results(static_cast<size_t>(std::max(n, 0)));
    if (n <= 0 || !from.captured) return results;
    if (from.journal) from.journal->out.flush();  // the trials read it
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
