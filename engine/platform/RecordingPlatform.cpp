/*
 * Wraps another platform and turns each poll into a RecordedFrame for the sink. Pointer events are
 * pulled from the tap after the inner poll, while focus changes collect in m_focus through a pause
 * listener until a poll takes them.
 */
#include "engine/platform/RecordingPlatform.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

RecordingPlatform::RecordingPlatform(Platform& inner, Engine& engine,
                                     std::function<std::vector<PointerFeed>()> take,
                                     std::function<void(const RecordedFrame&)> sink)
    : m_inner(inner), m_take(std::move(take)), m_sink(std::move(sink)) {
    // The listener keeps this object's address, so the recorder must live as long as the engine
    // may call it.
    engine.pauseListeners.push_back([this](bool paused) { m_focus.push_back(!paused); });
}

void RecordingPlatform::PollEvents(Engine& engine) {
    m_inner.PollEvents(engine);
    RecordedFrame f;
    // The poll runs before the counter advances: at count 41 the events belong to frame 42.
    f.frame = static_cast<int>(Time::FrameCount()) + 1;
    if (m_take) f.events = m_take();
    // The stored size starts at -1, so the first poll reports the screen size.
    if (engine.ScreenWidth() != m_width || engine.ScreenHeight() != m_height) {
        m_width = engine.ScreenWidth();
        m_height = engine.ScreenHeight();
        f.screenChanged = true;
        f.width = m_width;
        f.height = m_height;
    }
    f.focus.swap(m_focus);
    if (!f.events.empty() && !m_warned) {
        const Vec2 fed = Input::PointerPosition();
        const Vec2 seen = f.events.back().screen;
        if (glm::length(fed - seen) > 1e-3f) {
            m_warned = true;
            Log::Warning("RECORD: the pointer recorded for frame " + std::to_string(f.frame) +
                         " is not where the window put it; the recording may not replay exactly");
        }
    }
    if (m_sink && (!f.events.empty() || f.screenChanged || !f.focus.empty())) m_sink(f);
}

}  // namespace engine
