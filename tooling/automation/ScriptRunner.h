// Runs an automation script (format in Script.h) against the running game, one frame at a time:
// the program calls BeforeFrame() before every frame, and the runner carries out what is due
// then (pointer events, button presses, dumps) or lets the frame run while it waits.
// Lines are read one at a time as they are needed, so a script may arrive through a pipe while
// it runs (the windowed autoplayer streams its throws so). A malformed line, a wait that runs out
// or an action that cannot be done stops the script with an error naming its line.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tooling/automation/Script.h"
#include "tooling/probes/ActionExecutor.h"

class ScriptRunner {
public:
    /// Gives the next line of the script (it may block); false at the end of the script.
    using LineSource = std::function<bool(std::string& line)>;

    explicit ScriptRunner(LineSource source);

    /// Scripts longer than this are refused whole.
    static constexpr size_t kMaxScriptBytes = size_t{64} << 20;

    /// The lines of a regular file of at most kMaxScriptBytes, or of standard input for "-";
    /// nullptr with `error` (one line) for anything else, or when it cannot be read.
    static std::unique_ptr<ScriptRunner> FromFile(const std::string& path, std::string& error);
    /// The lines of `text`.
    static std::unique_ptr<ScriptRunner> FromText(std::string text);
    /// The lines that come through the file descriptor `fd` (read until it closes).
    static std::unique_ptr<ScriptRunner> FromDescriptor(int fd);

    /// Carries out the leading "screen" actions of the script at once, before anything is loaded:
    /// a recording starts with the size of the window it was made in.
    void ApplyLeadingScreen();

    /// Before each frame: runs what is due. False once the script has ended (after the frame
    /// that follows its last action) or failed; the program then stops.
    bool BeforeFrame();

    bool Ended() const { return m_ended; }
    bool Failed() const { return !m_error.empty(); }
    /// What went wrong ("line 7: ..."), empty when nothing did.
    const std::string& Error() const { return m_error; }

    ActionExecutor& executor() { return m_exec; }

private:
    bool Fetch();
    bool Fail(const ScriptAction& a, const std::string& why);
    bool Holds(const ScriptAction& a) const;

    LineSource m_source;
    ActionExecutor m_exec;
    std::optional<ScriptAction> m_cur;
    std::optional<ScriptAction> m_peeked;
    bool m_atDone = false;
    bool m_started = false;  // the current wait or until has begun
    int m_left = 0;
    int m_lineNo = 0;
    bool m_ended = false;
    bool m_sourceDone = false;
    std::string m_error;
};
