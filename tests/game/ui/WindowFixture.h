// A game world with the 2D UI: the GameTest world (engine on the resource tree, tweens, store,
// fresh singletons) plus the UI system and the "ui/UIRootTwoD" root with its four canvases.
//
// The resource root is a temporary copy of the real tree's "ui/" folder (with an empty "Scenes/"),
// so tests can add probe windows and scenes of their own next to the real templates; tests whose
// windows show sprites copy "Atlas/" too (CopyFolder).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/ui/UiSystem.h"
#include "play/level/LevelMgr.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "ui/BaseWindow.h"
#include "ui/UIRootTwoD.h"
#include "ui/WindowMgr.h"

class WindowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        namespace fs = std::filesystem;
        fs::copy(fs::path(SLINGSLICE_ASSETS_DIR) / "ui", fs::path(res.Path()) / "ui",
                 fs::copy_options::recursive);
        fs::create_directories(fs::path(res.Path()) / "Scenes");
        engine::Resources::SetRoot(res.Path());
        ui = &engine::UiSystem::Current();
        auto rootTpl = engine::Resources::LoadTemplate("ui/UIRootTwoD");
        ASSERT_TRUE(rootTpl);
        rootGO = engine::Instantiate(*rootTpl);
        ASSERT_TRUE(rootGO);
        root = UIRootTwoD::Instance();
        ASSERT_TRUE(root);
        ASSERT_TRUE(root->normalCanvas && root->modalCanvas && root->tipCanvas && root->systemCanvas);
    }

    /// Copies a folder of the real resource tree into the temporary root (once; again is a no-op).
    void CopyFolder(const std::string& folder) {
        namespace fs = std::filesystem;
        const fs::path to = fs::path(res.Path()) / folder;
        if (fs::exists(to)) return;
        fs::copy(fs::path(SLINGSLICE_ASSETS_DIR) / folder, to, fs::copy_options::recursive);
        engine::Resources::ClearCache();
    }

    /// Writes a resource file below the temporary root ("ui/Win_ProbeA.json").
    void WriteResource(const std::string& path, const std::string& text) {
        const std::filesystem::path file = std::filesystem::path(res.Path()) / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        engine::Resources::ClearCache();
    }

    /// A window template "ui/Win_<cls>" whose root carries the window component `cls` and a
    /// WindowInfo with the given fields (a JSON object body, "" for the defaults).
    void WriteWindow(const std::string& cls, const std::string& infoFields,
                     const std::string& children = "") {
        WriteResource("ui/Win_" + cls + ".json", R"({"name": "Win_)" + cls + R"(", "components": [
                           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                           {"type": "WindowInfo")" + (infoFields.empty() ? "" : ", " + infoFields) +
                                                     R"(},
                           {"type": ")" + cls + R"("}],
                         "children": [)" + children + "]}");
    }

    /// Makes a minimal playable level object (start point, runway end, final line) the current
    /// level of LevelMgr, with `gold` collected and the given result.
    LevelInfo* MakeLevel(int gold = 0, bool succeed = true) {
        engine::GameObject* level = engine::GameObject::Create("Level");
        engine::GameObject::Create("PlayerBirthPos1", level->transform());
        engine::GameObject* paodao = engine::GameObject::Create("paodao", level->transform());
        engine::GameObject* end = engine::GameObject::Create("zhongdian", paodao->transform());
        engine::GameObject* line = engine::GameObject::Create("FinalLine", end->transform());
        line->transform()->SetLocalPosition(engine::Vec3(0, 0, 50));
        LevelMgr::Instance().UseLevelObject(level);
        LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
        if (gold > 0) info->AddGold(gold);
        info->SetIsSucceed(succeed);
        return info;
    }

    /// Runs frames until `seconds` of real time have passed (headless frames are 1/60 s).
    void RunSeconds(double seconds) { eng->RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    TempDir res;
    engine::UiSystem* ui = nullptr;
    engine::GameObject* rootGO = nullptr;
    UIRootTwoD* root = nullptr;
};
