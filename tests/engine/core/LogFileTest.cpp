// The log file: every line carries the local time to the second, the level and the text.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/ExpectLog.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TEST(LogFile, EachLineIsStampedWithTheLocalTimeAndItsLevel) {
    TempDir dir;
    const std::string path = dir.File("game.log");
    const std::time_t before = std::time(nullptr);
    Log::OpenFile(path);
    Log::Info("first line");
    EXPECT_LOGGED(LogLevel::Warning, "second line", Log::Warning("second line"));
    Log::OpenFile("");
    const std::time_t after = std::time(nullptr);

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    const std::regex shape(R"((\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}) \[(INFO|WARNING)\] (.*))");
    const char* texts[] = {"first line", "second line"};
    const char* levels[] = {"INFO", "WARNING"};
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, shape)) << lines[i];
        EXPECT_EQ(m[2], levels[i]);
        EXPECT_EQ(m[3], texts[i]);
        // The stamp is one of the seconds the test ran in, as the C library writes them.
        bool known = false;
        for (std::time_t t = before; t <= after; ++t) {
            char want[32];
            std::strftime(want, sizeof want, "%Y-%m-%dT%H:%M:%S", std::localtime(&t));
            known = known || m[1] == want;
        }
        EXPECT_TRUE(known) << lines[i];
    }
}

}  // namespace
