#include "ui/WindowMgr.h"

#include <algorithm>

#include "data/LocalAssetMgr.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "ui/BaseWindow.h"
#include "ui/UIRootTwoD.h"

namespace {

// Stands in for a first scene without its UI root (a missing "ui/UIRootTwoD" template): without
// one no window lies on a canvas, so none is drawn or pressed and the game cannot be started.
// The shipped root's shape: four screen canvases in drawing order.
constexpr const char* kBuiltInRoot = R"({
  "name": "UIRootTwoD",
  "components": [ { "type": "UIRootTwoD", "normalCanvas": "NormalCanvas", "modalCanvas": "ModalCanvas",
                    "tipCanvas": "TipCanvas", "systemCanvas": "SystemCanvas" } ],
  "children": [
    { "name": "NormalCanvas", "components": [ { "type": "Canvas", "sortingOrder": 0 },
      { "type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
        "screenMatchMode": "Expand" } ] },
    { "name": "ModalCanvas", "components": [ { "type": "Canvas", "sortingOrder": 10 },
      { "type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
        "screenMatchMode": "Expand" } ] },
    { "name": "TipCanvas", "components": [ { "type": "Canvas", "sortingOrder": 20 },
      { "type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
        "screenMatchMode": "Expand" } ] },
    { "name": "SystemCanvas", "components": [ { "type": "Canvas", "sortingOrder": 30 },
      { "type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
        "screenMatchMode": "Expand" } ] }
  ]
})";

UIRootTwoD* MakeBuiltInRoot() {
    // Shared by every engine: parsed once from a constant text, and a template is immutable.
    static const std::shared_ptr<engine::Template> tpl =
        engine::Template::Parse("ui/UIRootTwoD", kBuiltInRoot);
    if (!tpl) return nullptr;
    engine::Instantiate(*tpl);  // its creation step makes it the Instance and keeps it across loads
    return UIRootTwoD::Instance();
}

}  // namespace

BaseWindow* WindowMgr::GetWindow(const std::string& name) {
    auto it = allList.find(name);
    if (it != allList.end()) {
        if (it->second.failed) return nullptr;
        if (BaseWindow* live = it->second.window.Get()) return live;
        // The window object was destroyed behind the manager's back (its canvas went with a
        // scene, say): make it anew rather than hand out nothing for the rest of the run.
        openList.erase(std::remove(openList.begin(), openList.end(), name), openList.end());
    }
    BaseWindow* window = InstantiateWin(name);
    Entry& entry = allList[name];
    entry.window = window;
    entry.failed = window == nullptr;
    return window;
}

BaseWindow* WindowMgr::InstantiateWin(const std::string& name) {
    auto prefab = LocalAssetMgr::Instance().Load_UI(name);
    if (!prefab) {
        engine::Log::Error("无法获得窗口" + name + "资源！");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*prefab);
    if (!go) {
        engine::Log::Error("无法获得窗口" + name + "资源！");
        return nullptr;
    }
    go->SetName("Win_" + name);
    go->SetActive(false);
    BaseWindow* window = go->GetComponent<BaseWindow>();
    if (!window) {
        engine::Log::Error("预制上没有挂对应的脚本:" + name);
        // Nothing will ever open this object; do not leave it lying in the scene.
        engine::Destroy(go);
        return nullptr;
    }
    WinSetParent(window);
    return window;
}

void WindowMgr::WinSetParent(BaseWindow* window) {
    if (!window) return;
    UIRootTwoD* root = UIRootTwoD::Instance();
    if (!root) {
        engine::Log::Error("WindowMgr: no UIRootTwoD in the scene; the windows go on a plain built-in one");
        root = MakeBuiltInRoot();
        if (!root) return;
    }
    WindowInfo* info = window->windowInfo();
    root->SortWindow(window->transform(), info ? info->windowType : WindowType::Normal);
}

void WindowMgr::OpenWindow(const std::string& name) {
    BaseWindow* window = GetWindow(name);
    if (!window) {
        engine::Log::Error("open window fail window is null " + name);
        return;
    }
    if (window->hasOpen) return;
    WindowInfo* info = window->windowInfo();
    if (info && info->group != 0) CloseGroupWindow(info->group);
    if (std::find(openList.begin(), openList.end(), name) == openList.end()) openList.push_back(name);
    window->transform()->SetAsLastSibling();
    window->DoOpen();
}

void WindowMgr::CloseWindow(const std::string& name) {
    BaseWindow* window = GetWindow(name);
    if (!window) {
        engine::Log::Error("open window fail window is null " + name);
        return;
    }
    if (!window->hasOpen) return;
    openList.erase(std::remove(openList.begin(), openList.end(), name), openList.end());
    window->DoClose(true);
}

void WindowMgr::CloseGroupWindow(int group) {
    const std::vector<std::string> snapshot = openList;
    for (const std::string& name : snapshot) {
        auto it = allList.find(name);
        if (it == allList.end()) continue;
        BaseWindow* window = it->second.window.Get();
        if (!window) continue;
        WindowInfo* info = window->windowInfo();
        const int g = info ? info->group : 0;
        if (g == group) window->CloseWindow();
    }
}
