// A curve through keys (time, value, in and out tangents) evaluated as cubic Hermite segments,
// as authored for the band's snap-back and other hand-shaped motions. Used as a tween's ease:
// the tween's progress 0..1 is stretched over the curve's time range.
// Promises: outside the keys the curve holds the first/last value; an empty curve is 0 and a
// one-key curve is that key's value; keys are kept sorted by time. A tangent that is not finite
// makes its segment a step (holds the segment's start value).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key (value per unit of time)
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// The straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Smooth start and end (zero tangents) from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// Reads a curve from JSON. Accepted shapes:
    ///   {"keys": [...]} or a bare array of keys; a key is {"time", "value", "inTangent",
    ///   "outTangent"} (tangents default to 0) or an array [time, value, inTangent, outTangent].
    /// Malformed input is logged with `context` and gives the keys that could be read (an empty
    /// curve when none).
    static AnimationCurve FromJson(const nlohmann::json& j, const std::string& context = "");

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    int Length() const { return static_cast<int>(m_keys.size()); }
    void AddKey(const Keyframe& key);
    bool Empty() const { return m_keys.empty(); }
    /// Time of the first / last key (0 for an empty curve).
    float StartTime() const { return m_keys.empty() ? 0 : m_keys.front().time; }
    float EndTime() const { return m_keys.empty() ? 0 : m_keys.back().time; }

private:
    std::vector<Keyframe> m_keys;
};

}  // namespace engine
