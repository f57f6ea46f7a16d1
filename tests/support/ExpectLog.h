// Tests see errors: a warning or an error logged during a test fails that test, unless the test
// said it expected it, with an ExpectLog scope around the call that logs it:
//
//     { ExpectLog expect(engine::LogLevel::Warning, "Gold"); LocalSave::GetInt("Gold", 0); }
//     EXPECT_LOGGED(engine::LogLevel::Error, "not found", Resources::Load("Prefab/None"));
//
// A scope that saw no matching line fails the test too, so an expectation cannot go stale.
// Where what is logged cannot be known in advance (the fuzz corpus replays random bytes), an
// AllowLog scope accepts every line of its level and asks for none.
// Information lines are never checked. The watch over each test is installed by the test main.
#pragma once

#include <string>

#include "engine/core/Log.h"

class ExpectLog {
public:
    /// Lines of `level` whose text contains `text`, logged while this scope lives, are expected;
    /// at least one must come.
    ExpectLog(engine::LogLevel level, std::string text);
    ~ExpectLog();
    ExpectLog(const ExpectLog&) = delete;
    ExpectLog& operator=(const ExpectLog&) = delete;

private:
    engine::LogLevel m_level;
    std::string m_text;
    size_t m_first;
};

/// Every line of `level` logged while this scope lives is accepted, and none need come. Only for
/// input whose faults are not known in advance; a test of a known fault uses ExpectLog.
class AllowLog {
public:
    explicit AllowLog(engine::LogLevel level);
    ~AllowLog();
    AllowLog(const AllowLog&) = delete;
    AllowLog& operator=(const AllowLog&) = delete;

private:
    engine::LogLevel m_level;
    size_t m_first;
};

#define EXPECT_LOGGED(level, text, ...)          \
    do {                                         \
        ::ExpectLog expect_logged_(level, text); \
        __VA_ARGS__;                             \
    } while (0)

namespace test_log_watch {
/// Installs the per-test watch as a GoogleTest listener (from the test main). With `enforce`
/// off the watch only keeps the lines, so a tree that is not yet clean can run.
void Install(bool enforce);
/// The program's exit code: `gtestResult`, or 1 when a test logged what it did not expect.
int Finish(int gtestResult);
}  // namespace test_log_watch
