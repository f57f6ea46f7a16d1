#include "support/ExpectLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The lines of the running test, each with whether some ExpectLog scope claimed it.
struct Watch {
    std::unique_ptr<engine::LogCapture> capture;
    std::vector<bool> claimed;
    bool enforce = false;
    std::vector<std::string> failedTests;  // tests that logged what they did not expect
};

Watch& TheWatch() {
    static Watch w;  // one test runs at a time; the watch is rebuilt at each test's start
    return w;
}

const char* LevelName(engine::LogLevel level) {
    return level == engine::LogLevel::Error     ? "error"
           : level == engine::LogLevel::Warning ? "warning"
                                                : "info";
}

class WatchListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        TheWatch().capture = std::make_unique<engine::LogCapture>();
        TheWatch().claimed.clear();
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        Watch& w = TheWatch();
        if (!w.capture) return;
        const auto& lines = w.capture->Lines();
        w.claimed.resize(lines.size(), false);
        const std::string name = std::string(info.test_suite_name()) + "." + info.name();
        bool failed = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].level == engine::LogLevel::Info || w.claimed[i] || !w.enforce) continue;
            // The test's result is final by now, so the line goes to standard error and the
            // process fails at its end (ctest runs one test a process).
            std::fprintf(stderr, "%s: unexpected %s logged: %s\n", name.c_str(), LevelName(lines[i].level),
                         lines[i].text.c_str());
            failed = true;
        }
        if (failed) w.failedTests.push_back(name);
        w.capture.reset();
    }
};

}  // namespace

ExpectLog::ExpectLog(engine::LogLevel level, std::string text)
    : m_level(level),
      m_text(std::move(text)),
      m_first(TheWatch().capture ? TheWatch().capture->Lines().size() : 0) {}

ExpectLog::~ExpectLog() {
    Watch& w = TheWatch();
    if (!w.capture) return;
    const auto& lines = w.capture->Lines();
    w.claimed.resize(lines.size(), false);
    bool any = false;
    for (size_t i = m_first; i < lines.size(); ++i) {
        if (lines[i].level != m_level || lines[i].text.find(m_text) == std::string::npos) continue;
        w.claimed[i] = true;
        any = true;
    }
    if (!any)
        ADD_FAILURE() << "expected a logged " << LevelName(m_level) << " containing \"" << m_text << "\"";
}

AllowLog::AllowLog(engine::LogLevel level)
    : m_level(level), m_first(TheWatch().capture ? TheWatch().capture->Lines().size() : 0) {}

AllowLog::~AllowLog() {
    Watch& w = TheWatch();
    if (!w.capture) return;
    const auto& lines = w.capture->Lines();
    w.claimed.resize(lines.size(), false);
    for (size_t i = m_first; i < lines.size(); ++i) {
        if (lines[i].level == m_level) w.claimed[i] = true;
    }
}

namespace test_log_watch {
void Install(bool enforce) {
    TheWatch().enforce = enforce;
    ::testing::UnitTest::GetInstance()->listeners().Append(new WatchListener);
}

int Finish(int gtestResult) {
    const Watch& w = TheWatch();
    if (w.failedTests.empty()) return gtestResult;
    std::fprintf(stderr, "%zu test(s) logged a warning or an error they did not expect:\n",
                 w.failedTests.size());
    for (const std::string& t : w.failedTests)
        std::fprintf(stderr, "  %s\n", t.c_str());
    return 1;
}
}  // namespace test_log_watch
