/*
 * Sends each line through Log::Write to the live captures, then standard error, then the log file,
 * all under one mutex so that lines from different threads do not mix. Captures add and remove
 * themselves in the shared list as they are built and destroyed. The mute depth and the line
 * counter are per thread and need no lock.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {
namespace {

// The log is the process's one sink (standard error, the log file, the captures of tests), shared
// by every engine, also by engines in threads: hence the lock.
struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::ofstream file;
    LogLevel consoleLevel = LogLevel::Info;
};

// How many LogMutes live on this thread.
thread_local int t_muted = 0;
thread_local uint64_t t_lines = 0;

// A function-local static is built on first use, and the language makes that initialisation
// thread-safe, so logging works even from other static constructors.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    return "?";
}

// The local time to the second, "2026-12-26T03:14:15", for the log file. Made by hand and once a
// second: a page's strftime is the browser's script building its expansion rules at every call.
const char* Stamp() {
    // No real clock reading is expected to equal -1, so the first call on each thread formats the
    // stamp. The returned pointer stays valid for the thread's life, but its text changes with a
    // later call.
    thread_local std::time_t made = -1;
    thread_local char stamp[80] = "";
    const std::time_t now = std::time(nullptr);
    if (now != made) {
        made = now;
        std::tm t{};
        localtime_r(&now, &t);
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as 2026-12.
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    }
    return stamp;
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    // Counted before the mute test, because LinesOnThisThread includes muted lines.
    ++t_lines;
    if (t_muted > 0) return;
    LogState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    bool silenced = false;
    for (LogCapture* c : st.captures) {
        c->m_lines.push_back(LogLine{level, std::string(text)});
        // One silent capture is enough to keep the line from standard error, even when others are
        // not silent. The log file still receives it.
        silenced = silenced || c->m_silent;
    }
    if (!silenced && level >= st.consoleLevel) {
        // A string_view need not end in a zero byte, so the length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (st.file.is_open()) {
        st.file << Stamp() << " [" << LevelName(level) << "] " << text << '\n';
        // Flushed after each line so that the latest ones reach the file even if the program then
        // crashes.
        st.file.flush();
    }
}

void Log::OpenFile(const std::string& path) {
    LogState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    if (st.file.is_open()) st.file.close();
    if (path.empty()) return;
    st.file.open(path, std::ios::app);
    if (!st.file.is_open()) std::fprintf(stderr, "[WARNING] LOG: cannot open log file %s\n", path.c_str());
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().consoleLevel = level;
}

uint64_t Log::LinesOnThisThread() {
    return t_lines;
}

LogMute::LogMute() {
    // A depth rather than a flag, so nested mutes work: the thread logs again only when the last
    // one is gone.
    ++t_muted;
}
LogMute::~LogMute() {
    --t_muted;
}

LogCapture::LogCapture(bool silent) : m_silent(silent) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // The list keeps this raw address, so a capture must stay where it was built; that is why
    // copying is deleted.
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(State().mutex);
    auto& v = State().captures;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return Count(level, text) > 0;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    }));
}

int LogCapture::CountLevel(LogLevel level) const {
    return static_cast<int>(
        std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace engine
