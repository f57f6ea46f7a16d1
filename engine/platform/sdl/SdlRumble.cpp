/*
 * Finds one device that can rumble and plays vibrations on it, a game controller before a haptic
 * device. Open starts the SDL subsystems and scans once; Vibrate drops a controller that has gone,
 * scans again when nothing is held, then plays. At most one of the two handles is set, and Close
 * resets both along with the name.
 */
#include "engine/platform/sdl/SdlRumble.h"

#include <SDL.h>

namespace engine {
namespace {

// The members are void* to keep SDL's types out of the header; these two cast them back.
SDL_GameController* Controller(void* p) {
    return static_cast<SDL_GameController*>(p);
}
SDL_Haptic* Haptic(void* p) {
    return static_cast<SDL_Haptic*>(p);
}

}  // namespace

std::unique_ptr<SdlRumble> SdlRumble::Open() {
    std::unique_ptr<SdlRumble> r(new SdlRumble());
    // Each part on its own: a machine may offer controllers but no haptic support, or neither.
    for (const Uint32 part :
         {static_cast<Uint32>(SDL_INIT_GAMECONTROLLER), static_cast<Uint32>(SDL_INIT_HAPTIC)})
        if (SDL_InitSubSystem(part) == 0) r->m_subsystems |= part;
    r->Scan();
    return r;
}

SdlRumble::~SdlRumble() {
    Close();
    // Devices are closed first, while their subsystems still run, and only the subsystems that
    // started here are quit.
    if (m_subsystems) SDL_QuitSubSystem(m_subsystems);
}

bool SdlRumble::HasDevice() const {
    return m_controller || m_haptic;
}

std::string SdlRumble::Name() const {
    return "SDL rumble: " + (HasDevice() ? m_device : std::string("no device"));
}

void SdlRumble::Close() {
    if (m_controller) SDL_GameControllerClose(Controller(m_controller));
    if (m_haptic) SDL_HapticClose(Haptic(m_haptic));
    m_controller = nullptr;
    m_haptic = nullptr;
    m_device.clear();
}

void SdlRumble::Scan() {
    if (m_subsystems & SDL_INIT_GAMECONTROLLER) {
        for (int i = 0; i < SDL_NumJoysticks() && !m_controller; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (!c) continue;
            if (SDL_GameControllerHasRumble(c)) {
                m_controller = c;
                const char* name = SDL_GameControllerName(c);
                m_device = name ? name : "game controller";
            } else {
                // A controller that cannot rumble is closed again and the search goes on.
                SDL_GameControllerClose(c);
            }
        }
    }
    // Haptic devices are tried only when no controller was found.
    if (m_controller || !(m_subsystems & SDL_INIT_HAPTIC)) return;
    for (int i = 0; i < SDL_NumHaptics() && !m_haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL needs the rumble set up by SDL_HapticRumbleInit before SDL_HapticRumblePlay works,
        // so a device failing either test is passed over.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            m_haptic = h;
            const char* name = SDL_HapticName(i);
            m_device = name ? name : "haptic device";
        } else {
            SDL_HapticClose(h);
        }
    }
}

void SdlRumble::Vibrate(int milliseconds) {
    if (m_controller && !SDL_GameControllerGetAttached(Controller(m_controller))) Close();
    // A device already held is kept: a controller plugged in later does not replace a working
    // haptic device.
    if (!HasDevice()) Scan();
    const Uint32 ms = static_cast<Uint32>(milliseconds);
    // A failed play (the device went away between the check and the call) is dropped quietly: the
    // next request scans again.
    if (m_controller) {
        // The low-frequency motor runs at about three quarters (0xC000 of 0xFFFF), the
        // high-frequency one at full strength.
        if (SDL_GameControllerRumble(Controller(m_controller), 0xC000, 0xFFFF, ms) != 0) Close();
    } else if (m_haptic) {
        if (SDL_HapticRumblePlay(Haptic(m_haptic), 0.8f, ms) != 0) Close();
    }
}

}  // namespace engine
