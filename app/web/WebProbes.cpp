// Read-only probes of the running game for the page (WebPage.js wraps them as
// window.slingslice): the game's state dump, and where on the page a press reaches a window
// button, the resting knife or the automation's pull point. Points are the automation's own
// (ActionExecutor, GameProbe), turned into page CSS pixels. Each returns JSON text ("null" when
// there is no such point now), valid until the next call.
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "WebGame.h"
#include "engine/core/GameObject.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/ui/UiSystem.h"
#include "tooling/probes/ActionExecutor.h"
#include "tooling/probes/GameProbe.h"

namespace {

std::string g_reply;

const char* Reply(const nlohmann::json& j) {
    g_reply = j.dump();
    return g_reply.c_str();
}

const char* PagePoint(bool found, const engine::Vec2& pixel) {
    const engine::WebPlatform* platform = WebGamePlatform();
    if (!found || !platform) return Reply(nullptr);
    const engine::Vec2 p = platform->DrawableToPage(pixel);
    return Reply({{"x", p.x}, {"y", p.y}});
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* slingslice_state() {
    if (!WebGamePlatform()) return Reply(nullptr);
    return Reply(GameProbe::State());
}

EMSCRIPTEN_KEEPALIVE const char* slingslice_button_point(const char* path) {
    if (!WebGamePlatform() || !path || !ActionExecutor::ButtonReady(path)) return Reply(nullptr);
    const engine::GameObject* go = engine::UiSystem::FindObject(path);
    return PagePoint(go != nullptr, go ? engine::UiSystem::ScreenCenterOf(go) : engine::Vec2(0, 0));
}

EMSCRIPTEN_KEEPALIVE const char* slingslice_knife_point() {
    engine::Vec2 px(0, 0);
    const bool found = WebGamePlatform() && GameProbe::ReadyToThrow() && ActionExecutor::PixelOnKnife(px);
    return PagePoint(found, px);
}

EMSCRIPTEN_KEEPALIVE const char* slingslice_pull_point(double dx, double dz) {
    ScriptAction pull;
    pull.point = PointKind::Pull;
    pull.v = engine::Vec3(static_cast<float>(dx), 0.0f, static_cast<float>(dz));
    engine::Vec2 px(0, 0);
    std::string error;
    const bool found = WebGamePlatform() && ActionExecutor::ResolvePoint(pull, px, error);
    return PagePoint(found, px);
}

}  // extern "C"
