// Kill harness: the real program plays a recorded script of several levels and is killed
// (SIGKILL) again and again, at random moments and right after the save's temporary file appears;
// after every kill the save must hold each value the program had confirmed, and its LEVEL and
// LogLevel must agree.
//
//   kill_harness --program FILE [--assets DIR] [--kills N] [--seed N] [--levels N] [--script FILE]
//                [--recorder FILE]
//
// The script is recorded first by the program's autoplayer (`--autoplay N --record`, N = --levels,
// default 4, so that the layouts wrap from 3 to 1) unless --script gives one; --recorder records it
// with another build of the program (a sanitizer build searches its throws many times slower, and
// the recording is the same pointer events either way); a `dump` every 20 frames is
// woven into it, so the program prints its level numbers as it goes: a number printed before the kill was
// confirmed (the preference store writes through before the game goes on). A first run plays the whole script
// unkilled and counts the save's writes. Every round then starts from an empty data folder and is
// killed either at a random moment of the run or at once when the k-th temporary save file appears
// (k chosen among the writes counted); the two kinds take turns.
// After each kill the save is opened as the game opens it and must:
// - read whole (no damage, nothing copied aside);
// - hold a LogLevel no lower than the last one printed and at most one level-up later;
// - hold the LEVEL of that LogLevel (the three layouts cycle: LEVEL = (LogLevel - 1) % 3 + 1).
// Output: one line per failed round and a summary; exit code 0 when every round held, 1 when one
// did not, 2 for a bad command line or a program that cannot play the script.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDumpEvery = 20;  // frames between the level numbers the program prints
constexpr const char* kTempPrefix = "prefs.txt.tmp-";

struct Options {
    std::string program;
    std::string assets;
    std::string script;
    std::string recorder;  // the program that records the script; empty: `program`
    int kills = 20;
    int levels = 4;
    unsigned seed = 1;
};

struct Printed {
    int level = 1;
    int logLevel = 1;
    int dumps = 0;
};

/// One run of the program on `dataDir`: its standard output, and whether it was killed.
struct RunResult {
    std::string out;
    int status = 0;
    bool killed = false;
    int tempFilesSeen = 0;
    double seconds = 0;
};

int ExpectedLevel(int logLevel) {
    return (logLevel - 1) % 3 + 1;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The frame of an "at N ..." line, or -1.
int FrameOf(const std::string& line) {
    if (line.rfind("at ", 0) != 0) return -1;
    return std::atoi(line.c_str() + 3);
}

/// The recording with "at K dump" woven in every kDumpEvery frames, and one at its end.
std::string WithDumps(const std::string& recording) {
    std::istringstream in(recording);
    std::string out;
    int nextDump = kDumpEvery;
    int last = 0;
    for (std::string line; std::getline(in, line);) {
        const int frame = FrameOf(line);
        for (; frame > 0 && nextDump < frame; nextDump += kDumpEvery)
            out += "at " + std::to_string(nextDump) + " dump\n";
        if (frame > last) last = frame;
        out += line + "\n";
    }
    out += "at " + std::to_string(last + 1) + " dump\n";
    return out;
}

Printed LastPrinted(const std::string& out) {
    Printed p;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{' || in.eof()) continue;  // a line cut by the kill is not read
        try {
            const nlohmann::json j = nlohmann::json::parse(line);
            p.level = j.at("Level").get<int>();
            p.logLevel = j.at("LogLevel").get<int>();
            ++p.dumps;
        } catch (const std::exception&) {
        }
    }
    return p;
}

/// Runs the program; kills it after `killAfter` seconds (< 0: never) or when the `killAtTemp`-th
/// temporary save file appears in `dataDir` (0: never).
RunResult Run(const Options& o, const std::vector<std::string>& args, const std::string& dataDir,
              double killAfter, int killAtTemp) {
    RunResult r;
    fs::create_directories(dataDir);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, dataDir.c_str(), IN_CREATE) < 0) {
        std::perror("kill_harness: inotify");
        std::exit(2);
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all = {o.program, "--headless", "--data-dir", dataDir};
    if (!o.assets.empty()) all.insert(all.end(), {"--assets", o.assets});
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&child, o.program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "kill_harness: cannot start %s\n", o.program.c_str());
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);

    bool outOpen = true;
    char buf[65536];
    alignas(inotify_event) char events[4096];
    for (;;) {
        pollfd fds[2] = {{pipeFds[0], POLLIN, 0}, {watch, POLLIN, 0}};
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        int timeoutMs = 50;
        if (killAfter >= 0)
            timeoutMs = std::max(0, std::min(50, static_cast<int>((killAfter - elapsed) * 1000)));
        ::poll(fds, 2, timeoutMs);
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                if (e->len > 0 && std::strncmp(e->name, kTempPrefix, std::strlen(kTempPrefix)) == 0) {
                    ++r.tempFilesSeen;
                    if (killAtTemp > 0 && r.tempFilesSeen == killAtTemp && !r.killed) {
                        ::kill(child, SIGKILL);
                        r.killed = true;
                    }
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        if (outOpen) {
            for (;;) {
                const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
                if (n > 0) {
                    r.out.append(buf, static_cast<size_t>(n));
                    continue;
                }
                if (n == 0) outOpen = false;
                break;
            }
        }
        if (!r.killed && killAfter >= 0 &&
            std::chrono::duration<double>(Clock::now() - start).count() >= killAfter) {
            ::kill(child, SIGKILL);
            r.killed = true;
        }
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            // What the program wrote before it ended is still in the pipe.
            for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
                r.out.append(buf, static_cast<size_t>(n));
            r.status = status;
            break;
        }
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A kill that came after the program had ended on its own is no kill.
    r.killed = r.killed && WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL;
    ::close(pipeFds[0]);
    ::close(watch);
    return r;
}

/// Checks the save of a killed run; returns what is wrong ("" when it held).
std::string CheckSave(const std::string& dataDir, const Printed& printed) {
    engine::LogCapture quiet;
    engine::PrefStore store;
    if (!store.Open(dataDir + "/prefs.txt"))
        return "the save does not read whole: " +
               (quiet.Lines().empty() ? std::string() : quiet.Lines().back().text);
    const int level = store.GetInt("LEVEL", 1);
    const int logLevel = store.GetInt("LogLevel", 1);
    std::string at = " (stored LEVEL " + std::to_string(level) + ", LogLevel " + std::to_string(logLevel) +
                     "; last printed LEVEL " + std::to_string(printed.level) + ", LogLevel " +
                     std::to_string(printed.logLevel) + ")";
    if (logLevel < printed.logLevel) return "a confirmed level-up was lost" + at;
    if (logLevel > printed.logLevel + 1)
        return "the save is ahead of the program by more than one level" + at;
    if (level != ExpectedLevel(logLevel)) return "LEVEL and LogLevel disagree" + at;
    return {};
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "kill_harness: %s\nusage: kill_harness --program FILE [--assets DIR] [--kills N] "
                 "[--seed N] [--levels N] [--script FILE]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::exit(Usage((a + " needs a value").c_str()));
            }
            return argv[++i];
        };
        if (a == "--program")
            o.program = value();
        else if (a == "--assets")
            o.assets = value();
        else if (a == "--script")
            o.script = value();
        else if (a == "--recorder")
            o.recorder = value();
        else if (a == "--kills")
            o.kills = std::atoi(value().c_str());
        else if (a == "--levels")
            o.levels = std::atoi(value().c_str());
        else if (a == "--seed")
            o.seed = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
        else if (a == "--help" || a == "-h") {
            std::printf(
                "usage: kill_harness --program FILE [--assets DIR] [--kills N] [--seed N] [--levels N] "
                "[--script FILE] [--recorder FILE]\n");
            return 0;
        } else
            return Usage(("unknown option " + a).c_str());
    }
    if (o.program.empty()) return Usage("--program is needed");
    if (o.kills < 1 || o.levels < 2) return Usage("--kills needs at least 1 and --levels at least 2");
    o.program = fs::absolute(o.program).string();

    const char* base = std::getenv("TMPDIR");
    std::string work = std::string(base && *base ? base : "/tmp") + "/slingslice-kills-XXXXXX";
    if (!::mkdtemp(work.data())) return Usage("cannot create a work folder");
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{work};

    std::string recording;
    if (o.script.empty()) {
        const std::string rec = work + "/recorded.txt";
        Options recordWith = o;
        if (!o.recorder.empty()) recordWith.program = o.recorder;
        const RunResult r =
            Run(recordWith,
                {"--autoplay", std::to_string(o.levels), "--search", "quick", "--jobs", "2", "--record", rec},
                work + "/record", -1, 0);
        if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0)
            return Usage("the autoplayer could not record a script");
        recording = ReadFile(rec);
    } else {
        recording = ReadFile(o.script);
    }
    const std::string script = work + "/script.txt";
    std::ofstream(script) << WithDumps(recording);
    const std::vector<std::string> args = {"--script", script};

    // The whole script, unkilled: how long it runs, how often it saves, where it ends.
    const RunResult whole = Run(o, args, work + "/whole", -1, 0);
    const Printed end = LastPrinted(whole.out);
    const int wantLevel = o.script.empty() ? o.levels : 3;
    if (!WIFEXITED(whole.status) || WEXITSTATUS(whole.status) != 0 || end.logLevel < wantLevel ||
        whole.tempFilesSeen < 2) {
        std::fprintf(
            stderr,
            "kill_harness: the script did not play through to level %d (exit status %d, LogLevel %d, "
            "%d saves); nothing to kill\n",
            wantLevel, whole.status, end.logLevel, whole.tempFilesSeen);
        return 2;
    }
    std::printf("kill_harness: the script plays %d levels in %.2f s with %d saves\n", end.logLevel,
                whole.seconds, whole.tempFilesSeen);
    std::fflush(stdout);

    std::mt19937 random(o.seed);
    int failures = 0, atRandom = 0, atTemp = 0, endedFirst = 0;
    // Random moments are drawn within the shortest run seen, so that few runs end before their
    // kill on a machine whose load changes how long a run takes.
    double runSeconds = whole.seconds;
    // Rounds go on until the kills asked for have landed (a run may end before its kill comes).
    for (int round = 1; atRandom + atTemp < o.kills && round <= 2 * o.kills + 10; ++round) {
        const std::string dataDir = work + "/round-" + std::to_string(round);
        const bool byTemp = atTemp < atRandom;  // the two kinds take turns in kills that landed
        const double after = std::uniform_real_distribution<double>(0.0, runSeconds)(random);
        const int k = std::uniform_int_distribution<int>(1, whole.tempFilesSeen)(random);
        const RunResult r = Run(o, args, dataDir, byTemp ? -1 : after, byTemp ? k : 0);
        if (!r.killed) {
            ++endedFirst;  // the run ended before its kill came: nothing to check
            runSeconds = std::min(runSeconds, r.seconds);
        } else {
            ++(byTemp ? atTemp : atRandom);
            const std::string failure = CheckSave(dataDir, LastPrinted(r.out));
            if (!failure.empty()) {
                ++failures;
                std::printf("kill_harness: round %d (%s): %s\n", round,
                            byTemp ? ("at temporary file " + std::to_string(k)).c_str()
                                   : ("after " + std::to_string(after) + " s").c_str(),
                            failure.c_str());
                std::fflush(stdout);
            }
        }
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
    std::printf(
        "kill_harness: %d kills (%d at random moments, %d right after a temporary save file appeared; "
        "%d runs ended before their kill): %s\n",
        atRandom + atTemp, atRandom, atTemp, endedFirst,
        failures == 0 ? "every confirmed value was stored and LEVEL agreed with LogLevel each time"
                      : (std::to_string(failures) + " FAILED").c_str());
    return failures == 0 ? 0 : 1;
}
