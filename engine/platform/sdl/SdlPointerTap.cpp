/*
 * Turns SDL's left-button and first-finger input into a list of pointer events at the moment SDL
 * queues it. SDL calls Watch, See filters the event and converts its position, and Take hands the
 * gathered list over and leaves an empty one. One mutex guards the list and the press state. The
 * watch holds a raw pointer to Impl, so it is registered once Impl exists and removed before Impl
 * is freed.
 */
#include "engine/platform/sdl/SdlPointerTap.h"

#include <SDL.h>

#include <mutex>

namespace engine {

// Keeps the same rules as SdlPlatform::PollEvents: which mouse and finger events become pointer
// events, and how window points become drawable pixels.
struct SdlPointerTap::Impl {
    std::mutex mutex;
    std::vector<PointerFeed> events;
    // At most one of mouseDown and fingerDown is true: each kind of press is refused while the
    // other is held.
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;

    // The event's window, else the window of the current GL context (the game's).
    static SDL_Window* WindowOf(Uint32 windowId) {
        SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
        return w ? w : SDL_GL_GetCurrentWindow();
    }
    // Window points to drawable pixels, through the pixel's centre and with y flipped. For a
    // 540x960 window with a 1080x1920 drawable both scales are 2, so point (10, 0) becomes (21,
    // 1919).
    static Vec2 FromWindow(Uint32 windowId, int x, int y) {
        SDL_Window* w = WindowOf(windowId);
        int ww = 1, wh = 1, dw = 1, dh = 1;
        if (w) {
            SDL_GetWindowSize(w, &ww, &wh);
            SDL_GL_GetDrawableSize(w, &dw, &dh);
        }
        const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
        return Vec2((static_cast<float>(x) + 0.5f) * sx,
                    static_cast<float>(dh) - (static_cast<float>(y) + 0.5f) * sy);
    }
    // SDL gives touch positions as fractions of the window, so the window's size in points is not
    // needed: ny = 0.25 on a 1920 pixel high drawable gives y = 1440.
    static Vec2 FromTouch(Uint32 windowId, float nx, float ny) {
        SDL_Window* w = WindowOf(windowId);
        int dw = 1, dh = 1;
        if (w) SDL_GL_GetDrawableSize(w, &dw, &dh);
        return Vec2(nx * static_cast<float>(dw), (1.0f - ny) * static_cast<float>(dh));
    }

    void See(const SDL_Event& e) {
        // SDL runs a watch on the thread that adds the event, which need not be the one calling
        // Take.
        std::lock_guard<std::mutex> lock(mutex);
        auto add = [this](PointerFeed::Kind k, const Vec2& p) { events.push_back(PointerFeed{k, p}); };
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                // SDL can make mouse events up from touches; they carry SDL_TOUCH_MOUSEID and are
                // dropped, or one touch would count twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown)
                    break;
                mouseDown = true;
                add(PointerFeed::Kind::Down, FromWindow(e.button.windowID, e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // A release counts only if its press was taken, so a press refused during a touch
                // leaves no stray Up.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown)
                    break;
                mouseDown = false;
                add(PointerFeed::Kind::Up, FromWindow(e.button.windowID, e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Motion with no button held is recorded too.
                if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown) break;
                add(PointerFeed::Kind::Move, FromWindow(e.motion.windowID, e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                if (fingerDown || mouseDown) break;
                fingerDown = true;
                finger = e.tfinger.fingerId;
                add(PointerFeed::Kind::Down, FromTouch(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                // Further fingers are ignored until the first one lifts.
                if (fingerDown && e.tfinger.fingerId == finger)
                    add(PointerFeed::Kind::Move, FromTouch(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (fingerDown && e.tfinger.fingerId == finger) {
                    fingerDown = false;
                    add(PointerFeed::Kind::Up, FromTouch(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
                }
                break;
            default:
                break;
        }
    }

    static int Watch(void* self, SDL_Event* e) {
        static_cast<Impl*>(self)->See(*e);
        // SDL ignores what a watch returns; the event stays in the queue either way.
        return 0;
    }
};

SdlPointerTap::SdlPointerTap() : m(std::make_unique<Impl>()) {
    SDL_AddEventWatch(&Impl::Watch, m.get());
}

SdlPointerTap::~SdlPointerTap() {
    // SDL finds the watch by callback and pointer together, so both must match the constructor's.
    SDL_DelEventWatch(&Impl::Watch, m.get());
}

std::vector<PointerFeed> SdlPointerTap::Take() {
    std::lock_guard<std::mutex> lock(m->mutex);
    std::vector<PointerFeed> out;
    out.swap(m->events);
    return out;
}

}  // namespace engine
