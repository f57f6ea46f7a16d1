#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsLog.h"
#include "engine/analytics/GameAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/ExpectLog.h"
#include "util/FBMgr.h"

using engine::AnalyticsLog;
using engine::FacebookSdk;
using nlohmann::json;

namespace {
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { mgr = std::make_unique<FBMgr>(); }
    // The app events the SDK received, by name, in order.
    std::vector<std::string> SentAppEvents() const {
        std::vector<std::string> names;
        for (const auto& line : AnalyticsLog::Lines()) {
            json j = json::parse(line);
            if (j["event"] == "AppEvent") names.push_back(j["name"]);
        }
        return names;
    }
    engine::Engine eng;          // the SDKs' state and the analytics log are the engine's
    std::unique_ptr<FBMgr> mgr;  // a fresh manager per test, not the engine's singleton
    engine::LogCapture log;
};
}  // namespace

TEST_F(AnalyticsTest, EventsBeforeInitialisationAreQueuedByKind) {
    mgr->Log_FB_Event("Level_Start", 3, std::string("Level"));
    EXPECT_TRUE(SentAppEvents().empty());
    ASSERT_EQ(mgr->storedComplexEvent.size(), 1u);
    EXPECT_EQ(std::get<int>(mgr->storedComplexEvent[0].second.at("Level")), 3);

    // A value without a name, or a name without a value, makes a plain event.
    mgr->Log_FB_Event("ValueOnly", 5);
    mgr->Log_FB_Event("NameOnly", std::nullopt, std::string("Level"));
    EXPECT_EQ(mgr->storedEvent, (std::vector<std::string>{"ValueOnly", "NameOnly"}));
}

TEST_F(AnalyticsTest, QueueIsDeliveredPlainFirstThenWithParameters) {
    mgr->Log_FB_Event("C", 1, std::string("p"));
    mgr->Log_FB_Event("A");
    mgr->Log_FB_Event("D", 2, std::string("p"));
    mgr->Log_FB_Event("B");
    mgr->OnPause(false);
    EXPECT_FALSE(FacebookSdk::IsInitialized()) << "regaining focus does nothing";
    mgr->OnPause(true);
    EXPECT_EQ(SentAppEvents(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(mgr->storedEvent.empty());
    EXPECT_TRUE(mgr->storedComplexEvent.empty());

    // Once initialised, a pause only reports an activation; events go straight out.
    AnalyticsLog::ClearMemory();
    mgr->OnPause(true);
    ASSERT_EQ(AnalyticsLog::Lines().size(), 1u);
    EXPECT_EQ(json::parse(AnalyticsLog::Lines()[0])["event"], "ActivateApp");
    mgr->Log_FB_Event("Level_Complete", 2, std::string("Level"));
    EXPECT_EQ(SentAppEvents(), (std::vector<std::string>{"Level_Complete"}));
}

TEST_F(AnalyticsTest, FailedInitialisationKeepsTheQueue) {
    FacebookSdk::SetInitFailsForTest(true);
    {
        ExpectLog failed(engine::LogLevel::Error, "Failed to initialize the Facebook SDK");
        mgr->Log_FB_Event("A");
        mgr->OnPause(true);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to initialize the Facebook SDK"));
    EXPECT_EQ(mgr->storedEvent.size(), 1u);
}

TEST_F(AnalyticsTest, LinesAreAppendedToTheFileAsJson) {
    const std::string path = ::testing::TempDir() + "/analytics_test.jsonl";
    std::remove(path.c_str());
    AnalyticsLog::SetPath(path);
    engine::GameAnalytics::Initialize();
    engine::GameAnalytics::NewProgressionEvent(engine::GAProgressionStatus::Complete, "4");
    std::ifstream in(path);
    std::string l1, l2;
    ASSERT_TRUE(std::getline(in, l1) && std::getline(in, l2));
    EXPECT_EQ(json::parse(l1)["event"], "Initialize");
    json ev = json::parse(l2);
    EXPECT_EQ(ev["status"], "Complete");
    EXPECT_EQ(ev["statusValue"], 2);
    EXPECT_EQ(ev["progression01"], "4");
    EXPECT_TRUE(ev.contains("time"));
    AnalyticsLog::SetPath("");
}

TEST_F(AnalyticsTest, ShowingTheGameAgainRestoresTheTimeScaleInForceWhenItWasHidden) {
    mgr->OnPause(true);  // initialises the SDK, which keeps the hide callback
    ASSERT_TRUE(FacebookSdk::IsInitialized());
    // Normal play, a paused game and a slow motion each come back as they were.
    for (const float before : {1.0f, 0.0f, 0.3f}) {
        SCOPED_TRACE(before);
        engine::Time::SetTimeScale(before);
        FacebookSdk::SimulateHide(false);
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        FacebookSdk::SimulateHide(false);  // hidden twice: the first scale is the one kept
        FacebookSdk::SimulateHide(true);
        EXPECT_EQ(engine::Time::TimeScale(), before);
    }
    // Shown without a hide before it: the scale in force stays.
    engine::Time::SetTimeScale(0.5f);
    FacebookSdk::SimulateHide(true);
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    engine::Time::SetTimeScale(1.0f);
}
