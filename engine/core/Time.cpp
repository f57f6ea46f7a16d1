/*
 * Reads and writes the clock state of the current engine; nothing is stored here, since each call
 * fetches that state anew through Raw().
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

Time::State& Time::Raw() {
    return Engine::Get().time();
}

float Time::DeltaTime() {
    // The time scale does not enter the fixed step, so at scale 0.5 a hook in it still sees 0.02.
    return Raw().inFixedStep ? kFixedStep : static_cast<float>(Raw().scaledDelta);
}
float Time::UnscaledDeltaTime() {
    return static_cast<float>(Raw().unscaledDelta);
}
double Time::TimeSinceStart() {
    return Raw().scaledTime;
}
double Time::UnscaledTime() {
    return Raw().unscaledTime;
}
float Time::TimeScale() {
    return Raw().timeScale;
}
void Time::SetTimeScale(float scale) {
    Raw().timeScale = scale < 0 ? 0 : scale;
}
uint64_t Time::FrameCount() {
    return Raw().frame;
}
bool Time::InFixedStep() {
    return Raw().inFixedStep;
}
int Time::TargetFrameRate() {
    return Raw().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Raw().targetFrameRate = fps;
}

}  // namespace engine
