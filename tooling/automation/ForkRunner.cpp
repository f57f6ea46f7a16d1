/*
 * Runs each job in a forked child and gathers the results in the parent, over one pipe per child.
 * The parent keeps up to the allowed number of children going, polls their read ends together and
 * takes end of file as the sign that a job is over. It closes its own copy of each write end right
 * after the fork, because an open copy would hold that end of file back. A child first detaches
 * itself from the parent's files, then runs its job, writes the result and exits.
 */
#include "tooling/automation/ForkRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/analytics/AnalyticsLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace {

bool g_inChild = false;
// The fork copies this count, so a child goes on from its parent's figure, but what the child adds
// stays in the child.
long g_started = 0;

// A write to a pipe may take only part of the bytes, so the loop carries on from `done`; a call
// interrupted by a signal is tried again.
bool WriteAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Cuts the child off everything the parent writes; returns the private folder to remove.
std::string IsolateChild() {
    if (!std::getenv("SLINGSLICE_AUTOPLAY_VERBOSE")) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::close(null);
        }
    }
    engine::Log::OpenFile("");
    if (!engine::Engine::Exists()) return "";  // no run yet: nothing of it to keep apart
    engine::AnalyticsLog::SetPath("");
    engine::PrefStore& store = engine::PrefStore::Shared();
    const std::string saved = store.FilePath();
    if (saved.empty()) return "";
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/slingslice-try-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        // Nowhere private to write: keep the values and write nothing.
        return "";
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path copy = fs::path(dir) / "prefs.txt";
    // The copy has to be in place before the store opens it, so that the child starts from the
    // saved values. Errors land in `ec` instead of throwing.
    if (fs::exists(saved, ec)) fs::copy_file(saved, copy, ec);
    store.Open(copy.string());
    return dir;
}

[[noreturn]] void ChildMain(int fd, int i, const std::function<std::string(int)>& job) {
    g_inChild = true;
    const std::string privateDir = IsolateChild();
    std::string result;
    // An exception must not unwind past this function into the copied frames of the caller. It
    // turns into an empty result.
    try {
        result = job(i);
    } catch (...) {
        result.clear();
    }
    // The result goes out before the folder is removed. The parent waits for the exit after end of
    // file, so the removal has been tried by the time Run returns.
    WriteAll(fd, result);
    ::close(fd);
    if (!privateDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(privateDir, ec);
    }
    ::_exit(0);
}

}  // namespace

bool ForkRunner::InChild() {
    return g_inChild;
}

long ForkRunner::ChildrenStarted() {
    return g_started;
}

std::vector<std::string> ForkRunner::Run(int n, int parallel, const std::function<std::string(int)>& job) {
    std::vector<std::string> results(static_cast<size_t>(std::max(n, 0)));
    if (parallel < 1) parallel = 1;
    struct Running {
        int index;
        int fd;
        std::string data;
    };
    std::map<pid_t, Running> running;
    int next = 0;
    std::fflush(nullptr);  // nothing buffered may be written twice
    while (next < n || !running.empty()) {
        while (next < n && static_cast<int>(running.size()) < parallel) {
            int fds[2];
            if (::pipe(fds) != 0) {
                engine::Log::Error("AUTOPLAY: cannot make a pipe to try a throw");
                ++next;
                continue;
            }
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                // The other children's pipes are the parent's business.
                for (auto& [p, r] : running)
                    ::close(r.fd);
                ChildMain(fds[1], next, job);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                engine::Log::Error("AUTOPLAY: cannot fork to try a throw");
                // The job is given up, not retried, and its slot in `results` stays empty.
                ++next;
                continue;
            }
            ++g_started;
            running[pid] = Running{next, fds[0], {}};
            ++next;
        }
        // Read from every running child until its end of the pipe closes (it ended), then
        // collect its exit status. Only our own children are waited for.
        if (running.empty()) continue;
        // Built anew on each pass, because children start and end between polls.
        std::vector<pollfd> fds;
        std::vector<pid_t> pids;
        for (auto& [p, r] : running) {
            fds.push_back(pollfd{r.fd, POLLIN, 0});
            pids.push_back(p);
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t k = 0; k < fds.size(); ++k) {
            // A child that ends without writing may show up as POLLHUP alone, so POLLIN is not
            // enough to notice it.
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Running& r = running[pids[k]];
            char buf[4096];
            // One read per ready child and pass: a result of 10000 bytes takes at least three.
            const ssize_t got = ::read(r.fd, buf, sizeof buf);
            if (got < 0 && errno == EINTR) continue;
            if (got > 0) {
                r.data.append(buf, static_cast<size_t>(got));
                continue;
            }
            ::close(r.fd);
            int status = 0;
            while (::waitpid(pids[k], &status, 0) < 0 && errno == EINTR) {
            }
            // Children end in any order, so the stored index picks the slot. Data from a child
            // that was killed midway is dropped.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) results[static_cast<size_t>(r.index)] = r.data;
            running.erase(pids[k]);
        }
    }
    for (auto& [p, r] : running)
        ::close(r.fd);
    return results;
}
