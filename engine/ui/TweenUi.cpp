// The tweens of UI values (canvas-group alpha, graphic colour), declared with the other tweens
// in Tween.h but made here, in the UI module, which builds on tweens: the tween core does not
// depend on the UI.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {
std::string Named(const char* kind, const Component* c) {
    return std::string(kind) + " " + (c->gameObject() ? c->gameObject()->Name() : std::string("?"));
}
}  // namespace

Tween Tween::Fade(CanvasGroup* group, float toAlpha, float duration) {
    if (!group) return Log::Error("TWEEN: fade without a canvas group"), Tween();
    return To([group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, toAlpha, duration)
        .SetTarget(group)
        .SetDescription(Named("Fade", group));
}

Tween Tween::Fade(Graphic* graphic, float toAlpha, float duration) {
    if (!graphic) return Log::Error("TWEEN: fade without a graphic"), Tween();
    return To([graphic] { return graphic->Color().a; },
              [graphic](float a) {
                  engine::Color c = graphic->Color();
                  c.a = a;
                  graphic->SetColor(c);
              },
              toAlpha, duration)
        .SetTarget(graphic)
        .SetDescription(Named("Fade", graphic));
}

Tween Tween::Color(Graphic* graphic, const engine::Color& to, float duration) {
    if (!graphic) return Log::Error("TWEEN: colour tween without a graphic"), Tween();
    return To([graphic] { return graphic->Color(); }, [graphic](engine::Color c) { graphic->SetColor(c); },
              to, duration)
        .SetTarget(graphic)
        .SetDescription(Named("Color", graphic));
}

}  // namespace engine
