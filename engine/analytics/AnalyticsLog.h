// Where our stand-ins for the outside analytics services deliver their events: one JSON object
// per line, with a time stamp, appended to a file in the data folder (analytics.jsonl). Nothing
// leaves the machine. The last lines are also kept in memory so tests can read them.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AnalyticsLog {
public:
    /// Appends to this file from now on ("" = memory only). Failure to open is logged once.
    static void SetPath(const std::string& path);
    static const std::string& Path();
    /// Writes one event: `record` gets "time" (ISO 8601, UTC, milliseconds) and "service" added.
    static void Append(const std::string& service, nlohmann::json record);
    /// The lines written since the last ClearMemory (newest last).
    static const std::vector<std::string>& Lines();
    static void ClearMemory();
};

}  // namespace engine
