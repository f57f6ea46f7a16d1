// The whole game for the automation tests: the game test world (real resource tree, standard
// systems, temporary data folder) with the first scene loaded, so the launch object starts the
// game as the program does. Helpers run frames under a script or the autoplayer, take the state
// hash at chosen frames, and make a fresh world for a second run in the same test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/assets/SceneLoader.h"
#include "engine/core/Time.h"
#include "support/GameFixture.h"
#include "tooling/automation/ScriptRunner.h"
#include "tooling/automation/TrialRunner.h"
#include "tooling/probes/GameProbe.h"

class AutomationWorld : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (loadScene) {
            RunRecord::CaptureStart();  // as the program does: the autoplayer's trials start here
            ASSERT_TRUE(engine::SceneLoader::LoadScene("Main"));
        }
    }
    /// A fresh world: engine, singletons, store, clock (the data folder is emptied too).
    void FreshWorld() {
        TearDown();
        sent.clear();
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path(), ec))
            std::filesystem::remove_all(e.path(), ec);
        SetUp();
    }
    /// Runs frames under `runner` until it ends (at most `maxFrames`); records the state hash
    /// after every frame whose number is a multiple of `every` into `hashes`.
    int RunScript(ScriptRunner& runner, int maxFrames, std::map<uint64_t, uint64_t>* hashes = nullptr,
                  int every = 30) {
        int n = 0;
        while (n < maxFrames && runner.BeforeFrame()) {
            eng->RunFrame();
            ++n;
            Note(hashes, every);
        }
        return n;
    }
    /// Runs frames until `done()` (at most `maxFrames`), noting hashes as RunScript does.
    bool RunUntilNoting(const std::function<bool()>& done, int maxFrames,
                        std::map<uint64_t, uint64_t>* hashes, int every = 30) {
        for (int n = 0; n < maxFrames; ++n) {
            if (done()) return true;
            eng->RunFrame();
            Note(hashes, every);
        }
        return done();
    }
    static void Note(std::map<uint64_t, uint64_t>* hashes, int every) {
        const uint64_t f = engine::Time::FrameCount();
        if (hashes && f % static_cast<uint64_t>(every) == 0) (*hashes)[f] = GameProbe::StateHash();
    }

    bool loadScene = true;
};
