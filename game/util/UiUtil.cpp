/*
 * Setters and conversions for UI elements, most of them guarded by Usable so that callers need not
 * test their targets. Colour setters read the current colour, replace part of it and write the
 * whole back. WorldToScreen joins the main camera with the canvas of the 2D UI root, and SetSprite
 * gets its sprite through LocalAssetMgr.
 */
#include "util/UiUtil.h"

#include <charconv>
#include <ctime>

#include "data/LocalAssetMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIRootTwoD.h"

namespace {

template <class T>
bool Usable(const T* target) {
    // The null test must come first, as IsAlive is called on the object itself.
    return target && target->IsAlive();
}

}  // namespace

std::string UiUtil::FormatNumber(float value) {
    // The shortest form of a float is far below 64 characters, so the conversion cannot run out of
    // room and the error code is not examined.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof(buf), value);
    // to_chars writes no terminating zero; the end pointer gives the length.
    return std::string(buf, result.ptr);
}

void UiUtil::SetText(engine::Text* text, float str) {
    if (Usable(text)) text->SetText(FormatNumber(str));
}

void UiUtil::SetText(engine::Text* text, engine::Clock::TimePoint str) {
    if (!Usable(text)) return;
    const std::time_t t = std::chrono::system_clock::to_time_t(str);
    std::tm local{};
    // Fills the caller's own tm, unlike localtime, whose result is shared between calls.
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so March 2021 is stored as 121 and 2.
    text->SetText(std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
                  std::to_string(local.tm_mday));
}

void UiUtil::SetAlpha(engine::Image* img, float a) {
    if (!Usable(img)) return;
    engine::Color c = img->Color();
    c.a = a;
    img->SetColor(c);
}

void UiUtil::SetAlpha(engine::Text* txt, float a) {
    if (!Usable(txt)) return;
    engine::Color c = txt->Color();
    c.a = a;
    txt->SetColor(c);
}

void UiUtil::SetAlpha(engine::RawImage* img, float a) {
    if (!Usable(img)) return;
    engine::Color c = img->Color();
    c.a = a;
    img->SetColor(c);
}

void UiUtil::SetRGB(engine::Image* img, const engine::Color& color) {
    if (Usable(img)) img->SetColor(engine::Color(color.r, color.g, color.b, img->Color().a));
}

void UiUtil::SetRGB(engine::Text* txt, const engine::Color& color) {
    if (Usable(txt)) txt->SetColor(engine::Color(color.r, color.g, color.b, txt->Color().a));
}

void UiUtil::SetRGB(engine::Outline* outLine, const engine::Color& color) {
    // An outline keeps its colour as the effect colour, so both the alpha read and the write go
    // through that property.
    if (Usable(outLine))
        outLine->SetEffectColor(engine::Color(color.r, color.g, color.b, outLine->EffectColor().a));
}

void UiUtil::AddListener(engine::EventTrigger* eventTrigger, engine::EventTriggerType eventType,
                         const engine::UiAction<engine::PointerEventData&>& action) {
    if (Usable(eventTrigger)) eventTrigger->AddListener(eventType, action);
}

void UiUtil::RemoveListener(engine::EventTrigger* eventTrigger, engine::EventTriggerType eventType,
                            const engine::UiAction<engine::PointerEventData&>& action) {
    // Removal goes by the action's id, so the caller has to keep the action it added, or a copy
    // with the same id.
    if (Usable(eventTrigger)) eventTrigger->RemoveListener(eventType, action.id);
}

engine::Vec3 UiUtil::WorldToScreen(const engine::Vec3& worldPos) {
    UIRootTwoD* root = UIRootTwoD::Instance();
    engine::Canvas* canvas = root ? root->normalCanvas.Get() : nullptr;
    engine::Camera* camera = engine::Camera::Main();
    if (!canvas || !camera) return engine::Vec3(0);
    const engine::Vec2 size = engine::RectTransform::RectOf(canvas->transform()).size;
    const engine::Vec2 screen = engine::Camera::ScreenSize();
    // Both sizes are divisors below, so a screen without area ends here.
    if (screen.x <= 0 || screen.y <= 0) return engine::Vec3(0);
    const engine::Vec3 s = camera->WorldToScreenPoint(worldPos);
    // Scales screen pixels to canvas units, then moves the origin from the corner to the centre.
    // With a 1920 x 1080 screen and a 960 x 540 canvas, the screen point (1440, 540) becomes (720
    // - 480, 270 - 270) = (240, 0). The depth in s.z is dropped.
    return engine::Vec3(s.x * size.x / screen.x - size.x * 0.5f, s.y * size.y / screen.y - size.y * 0.5f, 0);
}

void UiUtil::SetSprite(engine::Image* image, const std::string& spriteName, const std::string& atlasName,
                       bool setNative) {
    if (!Usable(image)) return;
    std::shared_ptr<engine::Sprite> sprite = LocalAssetMgr::Instance().Load_UISprite(atlasName, spriteName);
    if (!sprite) engine::Log::Error("setsprite is null" + atlasName + "/" + spriteName);
    image->SetSprite(sprite);
    // Must follow SetSprite, because the native size is that of the sprite the image holds at this
    // moment.
    if (setNative) image->SetNativeSize();
}
