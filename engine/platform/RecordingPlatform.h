// A platform that records: it wraps the real one (the desktop window), passes every call through,
// and after each event poll reports what the frame received, with the frame it belongs to: the
// pointer events in the order the backend fed them (from a tap that sees them as the backend
// does), a changed screen size, and focus changes. The session can then be replayed exactly
// on the headless platform by feeding the same events before the same frames.
// Promise: nothing is changed on the way; the game sees exactly what it would see without it.
// Pointer positions are checked against the pointer the engine was fed; a difference (a tap that
// no longer sees what the backend feeds) is logged once.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Platform.h"

namespace engine {

/// One pointer event as a backend feeds it to the input (Input::FeedPointer*).
struct PointerFeed {
    enum class Kind : int32_t { Down, Move, Up };
    Kind kind = Kind::Move;
    Vec2 screen{0, 0};  // pixels, origin bottom left
};

/// What one frame received from the platform.
struct RecordedFrame {
    int frame = 0;                    // the frame these events go to (Time::FrameCount() during it)
    std::vector<PointerFeed> events;  // in feed order
    bool screenChanged = false;
    int width = 0, height = 0;
    std::vector<bool> focus;  // focus changes, in order (true: gained)
};

class RecordingPlatform final : public Platform {
public:
    /// `take` gives the pointer events the backend fed since the last call; `sink` gets every
    /// frame that received something. `engine` is the engine the platform serves: its focus
    /// changes are heard through its pause listeners.
    RecordingPlatform(Platform& inner, Engine& engine, std::function<std::vector<PointerFeed>()> take,
                      std::function<void(const RecordedFrame&)> sink);

    void PollEvents(Engine& engine) override;
    double FrameDelta() override { return m_inner.FrameDelta(); }
    void Present(Engine& engine) override { m_inner.Present(engine); }
    bool Draws() const override { return m_inner.Draws(); }

private:
    Platform& m_inner;
    std::function<std::vector<PointerFeed>()> m_take;
    std::function<void(const RecordedFrame&)> m_sink;
    std::vector<bool> m_focus;
    int m_width = -1, m_height = -1;
    bool m_warned = false;
};

}  // namespace engine
