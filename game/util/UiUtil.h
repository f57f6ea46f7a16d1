// The UI and camera helpers of the scene-helper family: text and colour setters for UI elements,
// event-trigger listeners, the conversion of a world point to coordinates on the 2D UI root's
// normal canvas, and setting an image's sprite from an atlas. Stateless; every target may be
// missing (null or destroyed), in which case the call does nothing.
#pragma once

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class EventTrigger;
class Image;
class Outline;
class RawImage;
class Text;
}  // namespace engine

class UiUtil {
public:
    /// The text becomes `str` in the general number format: the shortest form that reads back as
    /// the same float ("1.5", "3", "-0.25", "1e+20").
    static void SetText(engine::Text* text, float str);
    /// The text becomes "year-month-day" of the local date of `str`, without leading zeros
    /// ("2021-3-7").
    static void SetText(engine::Text* text, engine::Clock::TimePoint str);
    /// The general number format of SetText(text, float).
    static std::string FormatNumber(float value);

    /// Colour becomes (r, g, b of the current colour, `a`).
    static void SetAlpha(engine::Image* img, float a);
    static void SetAlpha(engine::Text* txt, float a);
    static void SetAlpha(engine::RawImage* img, float a);
    /// Colour becomes (r, g, b of `color`, alpha of the current colour).
    static void SetRGB(engine::Image* img, const engine::Color& color);
    static void SetRGB(engine::Text* txt, const engine::Color& color);
    static void SetRGB(engine::Outline* outLine, const engine::Color& color);

    /// Adds `action` to the first entry of `eventType` (a new entry is appended when none has that
    /// kind). Remove it later with the same action (its identity).
    static void AddListener(engine::EventTrigger* eventTrigger, engine::EventTriggerType eventType,
                            const engine::UiAction<engine::PointerEventData&>& action);
    /// Removes `action` from every entry of `eventType`.
    static void RemoveListener(engine::EventTrigger* eventTrigger, engine::EventTriggerType eventType,
                               const engine::UiAction<engine::PointerEventData&>& action);

    /// `worldPos` as a point on the normal canvas of the 2D UI root, origin at the canvas centre:
    /// (sx * W / screen width - W / 2, sy * H / screen height - H / 2, 0) with (sx, sy) the main
    /// camera's screen point and (W, H) the canvas size. (0, 0, 0) without a camera or a root.
    static engine::Vec3 WorldToScreen(const engine::Vec3& worldPos);

    /// Sets the image's sprite to "Atlas/<atlasName>/<spriteName>" (cleared when there is none,
    /// logged as "setsprite is null" + atlasName + "/" + spriteName); with `setNative` the image
    /// takes the sprite's native size.
    static void SetSprite(engine::Image* image, const std::string& spriteName, const std::string& atlasName,
                          bool setNative);
};
