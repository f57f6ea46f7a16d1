// Test entry point: GoogleTest with the engine log kept to warnings and above on the console, and
// a watch that fails a test for a warning or an error it did not expect (support/ExpectLog.h).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/ExpectLog.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    test_log_watch::Install(/*enforce=*/true);
    return test_log_watch::Finish(RUN_ALL_TESTS());
}
