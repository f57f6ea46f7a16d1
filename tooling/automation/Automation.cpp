/*
 * Runs a session around the frame loop: the options are turned into a script runner, an in-process
 * autoplayer or a child process whose recording is read as a script. Prepare builds these parts,
 * StartPlanner adds the child for a windowed autoplay, BeforeFrame lets whichever one drives the
 * game act, AfterFrame feeds the reporter, and Finish writes the results and gives the exit code.
 * Executed actions reach the one recorder through observers set on the executors. The first
 * failure is kept in m_error, which makes the exit code 3.
 */
#include "tooling/automation/Automation.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data/LocalSave.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "progress/ShopItemInfo.h"
#include "progress/ShopMgr.h"
#include "tooling/automation/TrialRunner.h"
#include "tooling/probes/GameProbe.h"

extern char** environ;

namespace {

// On the fixed 1/60 s clock these are two seconds and one minute.
constexpr int kLingerFrames = 120;           // the window shows the last result this long
constexpr int kPlannerGoneFrames = 60 * 60;  // frames to wait for a level after the stream ended

// The colon is part of the prefix, so a key matches only a whole field name. strtol skips the
// blanks after it and stops at the unit; a missing field or an unreadable file gives 0.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0) return std::strtol(line.c_str() + k.size(), nullptr, 10);
    return 0;
}

// Checked at the start, as the recording is, so that a long run does not end unable to write its
// state. An existing file is left as it is until the end.
bool CanWriteStateFile(const std::string& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "cannot write the state to \"" + path + "\" (it is a folder)";
            return false;
        }
        if (::access(path.c_str(), W_OK) == 0) return true;
        error = "cannot write the state to \"" + path + "\" (" + std::strerror(errno) + ")";
        return false;
    }
    // O_EXCL makes this succeed only by creating the file, so the unlink below removes nothing but
    // the empty file made here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write the state to \"" + path + "\" (" + std::strerror(errno) + ")";
        return false;
    }
    ::close(fd);
    ::unlink(path.c_str());
    return true;
}

// The text goes to the headless copy as its --search argument, so it has to stay in step with what
// the option parser accepts.
const char* SearchName(ThrowSearch s) {
    switch (s) {
        case ThrowSearch::Climb:
            return "climb";
        case ThrowSearch::Full:
            return "full";
        case ThrowSearch::Quick:
            return "quick";
    }
    return "climb";
}

}  // namespace

long Automation::ResidentKb() {
    return StatusKb("VmRSS");
}

long Automation::PeakKb() {
    return StatusKb("VmHWM");
}

Automation::Automation(AutomationOptions options) : m_o(std::move(options)) {
    // hardware_concurrency may return 0 when the count is unknown, which the lower bound turns
    // into 1; with 16 threads the upper bound gives 4. A positive count from the options is kept
    // as it is.
    if (m_o.jobs <= 0) m_o.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

Automation::~Automation() {
    StopPlanner();
}

// An item to use does not count as a mode: with nothing else set, the clock stays as it was.
bool Automation::Active() const {
    return !m_o.script.empty() || !m_o.stateOut.empty() || !m_o.record.empty() || m_o.autoplay > 0;
}

bool Automation::CheckFiles(const AutomationOptions& options, std::string& error) {
    // The script is parsed here only for its errors and the result is dropped; Prepare reads it
    // again. That is why "-" is let through unread.
    if (!options.script.empty() && options.script != "-" && !ScriptRunner::FromFile(options.script, error))
        return false;
    return options.stateOut.empty() || CanWriteStateFile(options.stateOut, error);
}

bool Automation::Prepare(engine::Engine& eng, const std::string& dataDir, std::string& error) {
    (void)eng;
    // The store has to be open before the item is written below. A store that already has a file
    // keeps it, whatever dataDir says.
    engine::PrefStore& store = engine::PrefStore::Shared();
    if (store.FilePath().empty() && !dataDir.empty())
        store.Open((std::filesystem::path(dataDir) / "prefs.txt").string());
    if (m_o.useItem >= 0) {
        // What unlocking and choosing it in the shop leaves in the store; the shop reads it at start.
        LocalSave::SetBool(ShopItemInfo::UNLOCK_KEY + std::to_string(m_o.useItem), true);
        LocalSave::SetInt(ShopMgr::USE_ITEM_ID, m_o.useItem);
    }
    if (!m_o.record.empty() && !m_recorder.Open(m_o.record, error)) return false;
    if (!m_o.stateOut.empty() && !CanWriteStateFile(m_o.stateOut, error)) return false;
    // The lambda holds `this`, so the object must stay at its address while the executors live;
    // the deleted copy operations help to keep that so.
    auto record = [this](const ScriptAction& a, int) { m_recorder.Write(a); };
    m_exec.SetObserver(record);
    if (!m_o.script.empty()) {
        m_runner = ScriptRunner::FromFile(m_o.script, error);
        if (!m_runner) return false;
        // The runner acts through an executor of its own, so the observer on m_exec would not see
        // its actions.
        m_runner->executor().SetObserver(record);
        m_runner->ApplyLeadingScreen();
        if (m_runner->Failed()) {
            error = "script \"" + m_o.script + "\": " + m_runner->Error();
            return false;
        }
    }
    if (m_o.autoplay > 0) {
        // Both kinds of autoplay need the reporter. m_player is made only for the headless kind,
        // and whether it exists decides which branch BeforeFrame takes.
        m_reporter = std::make_unique<LevelReporter>(stdout, m_o.reportJson);
        if (!m_o.windowed) {
            // The first scene loads after this: what the trials rebuild the run from.
            RunRecord::CaptureStart();
            AutoPlayer::Options po =
                m_o.search == ThrowSearch::Quick ? AutoPlayer::Options::Quick() : AutoPlayer::Options{};
            // These are set after the preset is chosen, since Quick() returns a whole Options and
            // would overwrite them.
            po.everyCandidate = m_o.search == ThrowSearch::Full;
            po.levels = m_o.autoplay;
            po.parallel = m_o.jobs;
            m_player = std::make_unique<AutoPlayer>(m_exec, *m_reporter, po);
        }
    }
    return true;
}

bool Automation::StartPlanner(engine::Engine& eng, const std::string& program, const std::string& assetsDir,
                              const std::string& dataDir, std::string& error) {
    (void)dataDir;
    if (m_o.autoplay <= 0 || !m_o.windowed) return true;
    namespace fs = std::filesystem;
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so the string must be
    // writable and afterwards holds the real name.
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/slingslice-plan-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        error = "cannot make a folder for the autoplayer";
        return false;
    }
    // Noted before anything else can fail, so that StopPlanner removes the folder even if the copy
    // never starts.
    m_plannerDir = dir;
    // The copy plays from the same saved progress, on its own copy of it.
    std::error_code ec;
    const std::string saved = engine::PrefStore::Shared().FilePath();
    if (!saved.empty() && fs::exists(saved, ec))
        fs::copy_file(saved, fs::path(dir) / fs::path(saved).filename(), ec);

    int fds[2];
    if (::pipe(fds) != 0) {
        error = "cannot make a pipe to the autoplayer";
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    // The copy reports its levels on its standard output too; they would otherwise mix with the
    // window's own reports.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    const std::string errLog = (fs::path(dir) / "planner.log").string();
    // Only the variable's presence counts, not its value: when it is set, the copy keeps the error
    // stream it inherits.
    if (!std::getenv("SLINGSLICE_AUTOPLAY_VERBOSE"))
        posix_spawn_file_actions_addopen(&fa, 2, errLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The copy records to descriptor 3, the pipe's write end, and so streams its throws as a
    // script. It gets the window's screen size because the recorded presses are pixel positions.
    std::vector<std::string> args = {
        program,      "--headless",
        "--autoplay", std::to_string(m_o.autoplay),
        "--record",   "/dev/fd/3",
        "--data-dir", dir,
        "--assets",   assetsDir,
        "--size",     std::to_string(eng.ScreenWidth()) + "x" + std::to_string(eng.ScreenHeight()),
        "--jobs",     std::to_string(m_o.jobs),
        "--search",   SearchName(m_o.search)};
    // The pointers lead into the strings of `args`, which must not change or go away before the
    // spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, and takes `program` as a path without searching
    // PATH.
    const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    // The parent's write end is closed right after this. Left open, it would keep the pipe alive
    // after the copy exits, and the runner would never see the stream end.
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        error = "cannot start the autoplayer (" + program + ")";
        return false;
    }
    m_planner = pid;
    m_runner = ScriptRunner::FromDescriptor(fds[0]);
    // This runner is new and has its own executor, so the recording must be attached again.
    m_runner->executor().SetObserver([this](const ScriptAction& a, int) { m_recorder.Write(a); });
    engine::Log::Info("AUTOPLAY: a headless copy (process " + std::to_string(pid) +
                      ") plays ahead; the window plays its throws");
    return true;
}

// Finish and the destructor both call this; resetting the process id and the folder name makes the
// second call do nothing.
void Automation::StopPlanner() {
    if (m_planner > 0) {
        int status = 0;
        // 0 means the copy still runs, and only then is it signalled and waited for. If Finish has
        // already collected it, waitpid gives -1 here and no signal goes to a process id that may
        // have been reused. The folder is removed last, when the copy no longer uses it.
        if (::waitpid(m_planner, &status, WNOHANG) == 0) {
            ::kill(m_planner, SIGTERM);
            ::waitpid(m_planner, &status, 0);
        }
        m_planner = -1;
    }
    if (!m_plannerDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_plannerDir, ec);
        m_plannerDir.clear();
    }
}

void Automation::RecordFrame(const engine::RecordedFrame& f) {
    m_recorder.Write(f);
}

bool Automation::BeforeFrame() {
    // Once the run is over it stays over, even if the loop asks again.
    if (m_done) return false;
    if (m_player) {
        if (!m_player->BeforeFrame()) {
            if (m_player->Failed()) m_error = "autoplay: " + m_player->Error();
            m_done = true;
            return false;
        }
        return true;
    }
    if (m_o.autoplay > 0 && m_o.windowed) {
        if (m_runner && !m_runner->Ended()) {
            m_runner->BeforeFrame();
            if (m_runner->Failed()) {
                m_error = "autoplay: the game in the window went another way than the autoplayer's (" +
                          m_runner->Error() + "); was there a press in the window?";
                m_done = true;
                return false;
            }
            // Reset on every frame while the stream is open, so neither countdown below can run
            // out before the stream has ended, even if all levels are already reported.
            m_lingerFrames = -1;
        } else if (m_reporter->Reported() < m_o.autoplay) {
            // The stream ended: the last throw is still playing out in the window.
            if (m_lingerFrames < 0) m_lingerFrames = kPlannerGoneFrames;
            // The count starts at 3600 and is not restarted by a level reported on the way: the
            // minute covers everything still to be played after the stream ended.
            if (--m_lingerFrames <= 0) {
                m_error = "autoplay: the headless copy stopped before the levels were played (see the log)";
                m_done = true;
                return false;
            }
        }
        if (m_reporter->Reported() >= m_o.autoplay) {
            // A count left over from the wait above is cut down: with 3000 frames to go when the
            // last level is reported, it drops to 120.
            if (m_lingerFrames < 0 || m_lingerFrames > kLingerFrames) m_lingerFrames = kLingerFrames;
            if (--m_lingerFrames <= 0) {
                m_done = true;
                return false;
            }
        }
        return true;
    }
    if (m_runner && !m_runner->BeforeFrame()) {
        if (m_runner->Failed()) m_error = "script \"" + m_o.script + "\": " + m_runner->Error();
        m_done = true;
        return false;
    }
    return true;
}

void Automation::AfterFrame() {
    if (!m_reporter) return;
    const int before = m_reporter->Reported();
    m_reporter->AfterFrame();
    const int now = m_reporter->Reported();
    // The reporter runs every frame, so the change in its count marks the frame a level ended.
    // With memoryEvery at 10 this prints after levels 10, 20 and so on; 0 turns it off. The
    // figures are for this process, not for a headless copy.
    if (now != before && m_o.memoryEvery > 0 && now % m_o.memoryEvery == 0) {
        std::fprintf(stderr, "memory after %d levels: resident %.1f MB, peak %.1f MB\n", now,
                     static_cast<double>(ResidentKb()) / 1024.0, static_cast<double>(PeakKb()) / 1024.0);
        std::fflush(stderr);
    }
}

int Automation::Finish() {
    if (!m_o.stateOut.empty()) {
        std::ofstream out(m_o.stateOut, std::ios::trunc);
        out << GameProbe::State().dump(2) << '\n';
        if (!out) {
            engine::Log::Error("AUTOMATION: cannot write the state to \"" + m_o.stateOut + "\"");
            // An earlier failure keeps its place as the reason for the exit code; this one is
            // still logged above.
            if (m_error.empty()) m_error = "state file not written";
        }
    }
    if (m_player && m_reporter) m_reporter->Summary();
    if (m_player) {
        engine::Log::Info("AUTOPLAY: " + std::to_string(m_reporter->Reported()) +
                          " levels; throws chosen by trying " + std::to_string(m_player->ThrowsPlanned()) +
                          " times (" + std::to_string(m_player->TriesRun()) + " tries), from memory " +
                          std::to_string(m_player->ThrowsRemembered()) + " times");
        if (m_player->Mismatches() > 0)
            engine::Log::Warning("AUTOPLAY: " + std::to_string(m_player->Mismatches()) +
                                 " throws played out differently than tried");
    }
    // Up to 50 waits of 20 ms give the copy about a second to exit by itself before StopPlanner
    // ends it.
    if (m_planner > 0) {
        int status = 0;
        // It is done (or will be shortly) once the window has played its levels.
        for (int i = 0; i < 50 && ::waitpid(m_planner, &status, WNOHANG) == 0; ++i)
            ::usleep(20000);
    }
    StopPlanner();
    if (m_recorder.IsOpen()) {
        // The replay runs to the same last frame, so the two end in the same state.
        const int last = static_cast<int>(engine::Time::FrameCount());
        m_recorder.Comment("the session ended after frame " + std::to_string(last));
        // A closing entry with no input of its own: if the last frame was 599, it names frame 600,
        // which carries the replay through frame 599.
        ScriptAction end;
        end.kind = ActionKind::At;
        end.atFrame = last + 1;
        m_recorder.Write(end);
    }
    m_recorder.Close();
    if (!m_error.empty()) {
        engine::Log::Error(m_error);
        return 3;
    }
    return 0;
}
