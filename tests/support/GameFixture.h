// A fresh game world for each test: a headless engine on the real resource tree (assets/) with
// the standard systems (physics with the shipped settings, tweens, UI, input), a temporary data
// folder with the preference store and the analytics log opened in it, and the log captured (and
// kept quiet). Everything a run changes belongs to the engine, so a fresh engine is a fresh world. Also a
// recorder of bus messages, for tests that check what the game sends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/AnalyticsLog.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/StandardSystems.h"
#include "engine/prefs/PrefStore.h"
#include "engine/tween/TweenSystem.h"
#include "frame/Send.h"
#include "support/TempDir.h"

struct RecordedMsg {
    SendType type;
    Payload objs;
    double time;  // scaled seconds since the engine started
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        log = std::make_unique<engine::LogCapture>();
        engine::EngineConfig cfg;
        cfg.assetsDir = SLINGSLICE_ASSETS_DIR;
        cfg.dataDir = dir.Path();
        eng = std::make_unique<engine::Engine>(cfg);
        // Physics (with the shipped settings), tweens, UI and input, as the program runs them.
        engine::InstallStandardSystems(*eng);
        ASSERT_TRUE(engine::PrefStore::Shared().Open(dir.File("prefs.txt")));
        engine::AnalyticsLog::SetPath(dir.File("analytics.jsonl"));
    }

    void TearDown() override {
        eng.reset();
        log.reset();
    }

    engine::Scene& scene() { return eng->scene(); }

    /// The 2D UI root the main scene carries ("ui/UIRootTwoD"), for worlds built without that
    /// scene whose play opens windows (the window manager reports a missing root as an error).
    void AddUiRoot() {
        auto tpl = engine::Resources::LoadTemplate("ui/UIRootTwoD");
        ASSERT_TRUE(tpl);
        ASSERT_NE(engine::Instantiate(*tpl), nullptr);
    }

    /// Records every message of `type` sent from now on (into `sent`).
    void Record(SendType type) {
        Send::RegisterMsg(type,
                          BroadcastCallBack(this, static_cast<int>(type), [this, type](const Payload& objs) {
                              sent.push_back(RecordedMsg{type, objs, engine::Time::TimeSinceStart()});
                          }));
    }
    void Record(std::initializer_list<SendType> types) {
        for (SendType t : types)
            Record(t);
    }
    std::vector<SendType> SentTypes() const {
        std::vector<SendType> out;
        for (const RecordedMsg& m : sent)
            out.push_back(m.type);
        return out;
    }
    size_t CountSent(SendType type) const {
        return static_cast<size_t>(
            std::count_if(sent.begin(), sent.end(), [type](const RecordedMsg& m) { return m.type == type; }));
    }
    /// The recorded messages of `type`, in order.
    std::vector<RecordedMsg> SentOf(SendType type) const {
        std::vector<RecordedMsg> out;
        for (const RecordedMsg& m : sent)
            if (m.type == type) out.push_back(m);
        return out;
    }

    TempDir dir;
    std::unique_ptr<engine::LogCapture> log;
    std::unique_ptr<engine::Engine> eng;
    std::vector<RecordedMsg> sent;
};
