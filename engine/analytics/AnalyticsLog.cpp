/*
 * Stamps each event with a time and a service name, dumps it as one line of JSON, and hands that
 * line to the file and to a bounded list in memory. The memory copy is made even with no path or
 * when the file cannot be opened. Path, list and failure flag share one State that the current
 * Engine holds for its run.
 */
#include "engine/analytics/AnalyticsLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct State {
    std::string path;
    std::vector<std::string> lines;
    bool reportedFailure = false;
};
State& St() {
    return Engine::Get().RunState<State>();
}

std::string IsoNow() {
    const auto now = Clock::Now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms < 0 ? ms + 1000 : ms));
    return buf;
}
}  // namespace

void AnalyticsLog::SetPath(const std::string& path) {
    St().path = path;
    // Clearing the flag gives the new path its own single error report; a later successful append
    // does not clear it.
    St().reportedFailure = false;
}

const std::string& AnalyticsLog::Path() {
    return St().path;
}

void AnalyticsLog::Append(const std::string& service, nlohmann::json record) {
    record["time"] = IsoNow();
    record["service"] = service;
    std::string line = record.dump();
    State& s = St();
    if (!s.path.empty()) {
        // Opened anew for each event and closed at the end of this block, so the line has left the
        // stream's buffer before Append goes on.
        std::ofstream out(s.path, std::ios::app);
        if (out) {
            out << line << '\n';
        } else if (!s.reportedFailure) {
            s.reportedFailure = true;
            Log::Error("ANALYTICS: cannot append to " + s.path);
        }
    }
    s.lines.push_back(std::move(line));
    // The oldest lines go in bulk: the 1001st append leaves 501, so the costly shift to the front
    // happens once in 500 appends.
    if (s.lines.size() > 1000) s.lines.erase(s.lines.begin(), s.lines.begin() + 500);
}

const std::vector<std::string>& AnalyticsLog::Lines() {
    return St().lines;
}
void AnalyticsLog::ClearMemory() {
    St().lines.clear();
}

}  // namespace engine
