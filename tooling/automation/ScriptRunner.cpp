/*
 * Steps a script through the game frame by frame. A line source, backed by a text or a descriptor,
 * feeds Fetch, which parses lines until one yields an action and keeps it in m_cur; BeforeFrame
 * then carries out actions in a loop until one has to wait, and returns true to let the frame run.
 * A waiting action stays in m_cur with its progress in m_atDone, m_started and m_left.
 * ApplyLeadingScreen belongs before the first BeforeFrame, since it fetches into the same m_cur.
 */
#include "tooling/automation/ScriptRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "tooling/probes/GameProbe.h"

namespace {

// Reads lines from a file descriptor, blocking until a whole line (or the end) is there.
class FdLines {
public:
    explicit FdLines(int fd) : m_fd(fd) {}
    ~FdLines() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Next(std::string& line) {
        for (;;) {
            if (const size_t nl = m_buf.find('\n'); nl != std::string::npos) {
                line = m_buf.substr(0, nl);
                m_buf.erase(0, nl + 1);
                return true;
            }
            // At the end, text left without a newline still counts as a line: a closing "hash" is
            // returned once, then the empty buffer gives false.
            if (m_fd < 0) {
                if (m_buf.empty()) return false;
                line.swap(m_buf);
                m_buf.clear();
                return true;
            }
            char chunk[4096];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n > 0) {
                m_buf.append(chunk, static_cast<size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                ::close(m_fd);
                m_fd = -1;
            }
        }
    }

private:
    int m_fd;
    std::string m_buf;
};

}  // namespace

ScriptRunner::ScriptRunner(LineSource source) : m_source(std::move(source)) {}

std::unique_ptr<ScriptRunner> ScriptRunner::FromFile(const std::string& path, std::string& error) {
    // FdLines closes the descriptor it is given, so it gets a duplicate and the process keeps its
    // standard input.
    if (path == "-") return FromDescriptor(::dup(STDIN_FILENO));
    // Not blocking: opening a FIFO without a writer would wait for one. Only a regular file is
    // read, and only up to the cap: a device such as /dev/zero never ends.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read the script \"" + path + "\" (" + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        error = "the script \"" + path + "\" is " + (folder ? "a folder" : "not a regular file") +
                "; give a script file, or - for standard input";
        return nullptr;
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) error = "cannot read the script \"" + path + "\" (" + std::strerror(errno) + ")";
            break;
        }
        if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes) {
            error =
                "the script \"" + path + "\" is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB";
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // A non-empty error also means failure here, so callers pass it in empty.
    if (!error.empty()) return nullptr;
    return FromText(std::move(text));
}

std::unique_ptr<ScriptRunner> ScriptRunner::FromText(std::string text) {
    // std::function needs a copyable callable, so the stream is held by a shared_ptr that the
    // lambda's copies share.
    auto stream = std::make_shared<std::istringstream>(std::move(text));
    return std::make_unique<ScriptRunner>(
        [stream](std::string& line) { return static_cast<bool>(std::getline(*stream, line)); });
}

std::unique_ptr<ScriptRunner> ScriptRunner::FromDescriptor(int fd) {
    auto lines = std::make_shared<FdLines>(fd);
    return std::make_unique<ScriptRunner>([lines](std::string& line) { return lines->Next(line); });
}

bool ScriptRunner::Fetch() {
    if (m_peeked) {
        m_cur = std::move(m_peeked);
        m_peeked.reset();
        return true;
    }
    std::string line;
    while (!m_sourceDone && m_source(line)) {
        // Blank and comment lines count too, so that an error names the line as an editor shows
        // it.
        ++m_lineNo;
        std::optional<ScriptAction> a;
        std::string error;
        if (!ParseScriptLine(line, m_lineNo, a, error)) {
            m_error = error;
            return false;
        }
        if (a) {
            m_cur = std::move(a);
            return true;
        }
    }
    m_sourceDone = true;
    return false;
}

void ScriptRunner::ApplyLeadingScreen() {
    while (Fetch()) {
        // The first action of another kind or a later frame is handed back for BeforeFrame: "at 1
        // screen 540 960" runs here, "at 2 screen 540 960" is kept.
        if (m_cur->kind != ActionKind::Screen || m_cur->atFrame > 1) {
            m_peeked = std::move(m_cur);
            // Moving from an optional leaves it engaged, so it needs the reset to count as empty.
            m_cur.reset();
            return;
        }
        std::string error;
        if (!m_exec.Execute(*m_cur, error)) {
            Fail(*m_cur, error);
            return;
        }
        m_cur.reset();
    }
}

bool ScriptRunner::Fail(const ScriptAction& a, const std::string& why) {
    m_error = "line " + std::to_string(a.line) + ": " + why;
    engine::Log::Error("SCRIPT: " + m_error);
    m_ended = true;
    return false;
}

bool ScriptRunner::Holds(const ScriptAction& a) const {
    switch (a.until) {
        case UntilKind::GameState:
            return GameProbe::GameStateValue() == a.stateValue;
        case UntilKind::PlayerState:
            return GameProbe::PlayerStateValue() == a.stateValue;
        case UntilKind::Ready:
            return GameProbe::ReadyToThrow();
        case UntilKind::Button:
            return ActionExecutor::ButtonReady(a.text);
    }
    return false;
}

bool ScriptRunner::BeforeFrame() {
    if (m_ended) return false;
    // Read once, as no frame runs inside the loop: consecutive actions without a wait land in the
    // same frame.
    const int next = ActionExecutor::NextFrame();
    bool acted = false;
    for (;;) {
        if (!m_cur) {
            // With a streamed source this may block, holding the frame back until the writer sends
            // another line or closes.
            if (!Fetch()) {
                if (!m_error.empty()) {
                    engine::Log::Error("SCRIPT: " + m_error);
                    m_ended = true;
                    return false;
                }
                // The frame after the last action still runs, so that what it fed is dispatched.
                m_ended = true;
                return acted;
            }
            m_atDone = false;
            m_started = false;
        }
        const ScriptAction& a = *m_cur;
        if (a.atFrame > 0 && !m_atDone) {
            if (next < a.atFrame) return true;
            if (next > a.atFrame)
                return Fail(a, "frame " + std::to_string(a.atFrame) + " has passed (the next frame is " +
                                   std::to_string(next) + ")");
            // Remembers that the frame was reached: "at 5 wait 3" comes back here before frames 6,
            // 7 and 8, which would otherwise fail as past.
            m_atDone = true;
        }
        switch (a.kind) {
            case ActionKind::At:
                break;
            case ActionKind::Wait:
                if (!m_started) {
                    m_started = true;
                    m_left = a.count;
                }
                // A "wait 3" begun before frame 5 lets frames 5, 6 and 7 run; the next action is
                // taken before frame 8.
                if (m_left > 0) {
                    --m_left;
                    return true;
                }
                break;
            case ActionKind::Until:
                if (!m_started) {
                    m_started = true;
                    m_left = a.count;
                }
                // The condition is tested before the count, so a state reached during the last
                // permitted frame still passes; with a count of 2 it is tested up to three times.
                if (!Holds(a)) {
                    if (m_left <= 0)
                        return Fail(a, "still waiting after " + std::to_string(a.count) + " frames");
                    --m_left;
                    return true;
                }
                break;
            default: {
                std::string error;
                if (!m_exec.Execute(a, error)) return Fail(a, error);
                // These only report, so a script ending in them needs no further frame; acted
                // stays true if an earlier action in this call set it.
                if (a.kind != ActionKind::Dump && a.kind != ActionKind::Hash &&
                    a.kind != ActionKind::ExpectText)
                    acted = true;
                break;
            }
        }
        m_cur.reset();
    }
}
