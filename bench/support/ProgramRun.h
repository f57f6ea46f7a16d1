// What the benchmark programs share: the resource tree and the game program beside them, a
// scratch folder, and a child program timed from its start until it prints a given line, with
// its peak resident memory. Header-only: each bench/*.cpp is a program of its own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline std::string AssetsDir() {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind("/bench/")) + "/assets";
}

/// This benchmark program's own path.
inline std::string SelfPath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

/// The game program, built beside the benchmarks.
inline std::string ProgramPath() {
    return (std::filesystem::path(SelfPath()).parent_path() / "slingslice").string();
}

/// A new empty folder under $TMPDIR (or /tmp); empty on failure.
inline std::string MakeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/slingslice-bench-XXXXXX";
    return ::mkdtemp(dir.data()) ? dir : std::string();
}

struct ProgramRun {
    bool ok = false;     // the marker came and the program exited with 0
    double seconds = 0;  // from the spawn until the marker line (empty marker: until it ended)
    long peakKb = 0;     // ru_maxrss of the program (and the children it waited for)
    std::string output;  // everything it wrote to standard output
};

/// Starts `args` (args[0] is the program) with the environment plus `env`, reads its standard
/// output, sends its standard error to `stderrFile` (empty: dropped), and times it until it
/// prints a line that starts with `marker`.
inline ProgramRun RunProgram(std::vector<std::string> args, const std::vector<std::string>& env,
                             const std::string& marker, const std::string& stderrFile = "") {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point t0) {
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    ProgramRun r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, stderrFile.empty() ? "/dev/null" : stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e)
        envs.emplace_back(*e);
    envs.insert(envs.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const auto t0 = Clock::now();
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return r;
    }
    char chunk[4096];
    bool seen = marker.empty();
    for (;;) {
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n <= 0) break;
        r.output.append(chunk, static_cast<size_t>(n));
        if (!seen && (r.output.rfind(marker, 0) == 0 || r.output.find("\n" + marker) != std::string::npos)) {
            r.seconds = since(t0);
            seen = true;
        }
    }
    ::close(fds[0]);
    int status = 0;
    rusage ru{};
    ::wait4(pid, &status, 0, &ru);
    if (marker.empty()) r.seconds = since(t0);
    r.peakKb = ru.ru_maxrss;
    r.ok = seen && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

}  // namespace bench
