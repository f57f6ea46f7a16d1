// The engine log: information, warning and error lines, written to standard error, to a log
// file in the data folder (once one is opened) and to any live capture.
// Promises: a line is delivered whole to every sink before the call returns; logging never
// throws. Captures exist so that tests can read the system's own messages and silence the
// ones they expect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : int32_t { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Opens (appends to) the log file; an empty path closes it. Failure to open is reported on
    /// standard error and logging goes on without the file.
    static void OpenFile(const std::string& path);
    /// Lines below this level are not written to standard error (captures and the file get all).
    static void SetConsoleLevel(LogLevel level);
    /// Lines logged on the calling thread so far, muted ones included: a way to tell whether a
    /// piece of work had something to say.
    static uint64_t LinesOnThisThread();
};

/// While one lives, the lines logged on its thread go nowhere (no sink, no capture): for work
/// done on the side, such as a tool trying things ahead on engines of its own. Other threads
/// log as before.
class LogMute {
public:
    LogMute();
    ~LogMute();
    LogMute(const LogMute&) = delete;
    LogMute& operator=(const LogMute&) = delete;
};

/// Collects every line logged while it lives. While `silent` is set (the default), lines are
/// kept from standard error so that expected errors do not clutter a test run.
class LogCapture {
public:
    explicit LogCapture(bool silent = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_lines; }
    /// Whether some line of this level contains `text`.
    bool Contains(LogLevel level, std::string_view text) const;
    /// How many lines of this level contain `text`.
    int Count(LogLevel level, std::string_view text) const;
    int CountLevel(LogLevel level) const;
    void Clear() { m_lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> m_lines;
    bool m_silent;
};

}  // namespace engine
