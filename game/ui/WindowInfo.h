// The per-template settings of a window: which canvas it goes on, how it opens and closes, how
// long that takes, whether it dims what lies behind it or closes on a click into its empty area,
// the slide positions and its group. A scene component on the window template's root; its values
// come from the template and are read, never changed, by the window code.
#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

/// The canvas of the 2D UI root a window is placed on.
enum class WindowType : int32_t {
    Normal = 0,
    Modal = 1,
    Tips = 2,
    System = 3,
};

/// How a window animates when it opens or closes.
enum class OpenAnimType : int32_t {
    None = 0,           // completes at once
    Position = 1,       // slides between defaultPos and openPos
    Scale = 2,          // grows from / shrinks to zero
    Alpha = 3,          // fades in / out
    ScaleAndAlpha = 4,  // both together
    Custom = 5,         // not provided: completes at once and logs an error
};

const char* WindowTypeName(WindowType type);
const char* OpenAnimTypeName(OpenAnimType type);

class WindowInfo : public engine::Component {
public:
    DECLARE_COMPONENT(WindowInfo)

    WindowType windowType = WindowType::Normal;
    OpenAnimType animType = OpenAnimType::None;
    OpenAnimType closeAnimType = OpenAnimType::None;
    float animTime = 0.3f;  // seconds, for the open and the close animation
    bool closeOnEmpty = false;
    bool mask = false;
    engine::Vec3 defaultPos{0, 0, 0};  // local; off-screen end of a Position animation
    engine::Vec3 openPos{0, 0, 0};     // local; where the open window stands
    int group = 0;                     // 0: no group

    /// Reads the fields above. Enumerations are given by name ("Scale") or by number; an unknown
    /// name is logged with the template path and keeps the default. A negative animTime reads 0.
    void LoadFields(const engine::TemplateFields& fields) override;
};
