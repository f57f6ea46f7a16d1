/*
 * Holds keys sorted by time and interpolates a value between them. The constructor sorts and
 * AddKey inserts in place, because Evaluate finds its segment by binary search and relies on that
 * order. FromJson is lenient: a bad key is logged and dropped, and the remaining keys still form a
 * curve.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    // Stable, so keys that share a time keep the order they were given in.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the slope the cubic becomes a straight line: (0, 1) to (2, 7)
    // gives slope 3 and Evaluate(1) = 4. Equal times get slope 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // Lands after existing keys of the same time, as the stable sort would place it.
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    m_keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0;
    // The negated comparison also sends a NaN time to the first key.
    if (m_keys.size() == 1 || !(time > m_keys.front().time)) return m_keys.front().value;
    // Past this return, time lies strictly between the first and last key, so hi is a real key
    // with another before it.
    if (time >= m_keys.back().time) return m_keys.back().value;
    // First key strictly after `time`; the segment is [hi - 1, hi].
    auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125. Tangents are per unit of time while s
    // runs 0..1, hence the factor dt on them.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

namespace {

bool ReadNumber(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}

// A failed read may leave key half filled, so the caller must discard it. Tangents that are left
// out keep their default of 0.
bool ReadKey(const nlohmann::json& k, Keyframe& key) {
    if (k.is_array()) {
        if (k.size() < 2 || k.size() > 4) return false;
        if (!ReadNumber(k[0], key.time) || !ReadNumber(k[1], key.value)) return false;
        if (k.size() > 2 && !ReadNumber(k[2], key.inTangent)) return false;
        if (k.size() > 3 && !ReadNumber(k[3], key.outTangent)) return false;
        return true;
    }
    if (k.is_object()) {
        if (!k.contains("time") || !k.contains("value")) return false;
        if (!ReadNumber(k["time"], key.time) || !ReadNumber(k["value"], key.value)) return false;
        if (k.contains("inTangent") && !ReadNumber(k["inTangent"], key.inTangent)) return false;
        if (k.contains("outTangent") && !ReadNumber(k["outTangent"], key.outTangent)) return false;
        return true;
    }
    return false;
}

}  // namespace

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& j, const std::string& context) {
    const std::string where = context.empty() ? std::string("curve") : context;
    const nlohmann::json* keys = &j;
    if (j.is_object()) {
        if (!j.contains("keys")) {
            Log::Error("TWEEN: [" + where + "] curve has no \"keys\"");
            return {};
        }
        keys = &j["keys"];
    }
    if (!keys->is_array()) {
        // A null gives an empty curve without a log line.
        if (!keys->is_null()) Log::Error("TWEEN: [" + where + "] curve keys are not a list");
        return {};
    }
    std::vector<Keyframe> out;
    for (size_t i = 0; i < keys->size(); ++i) {
        Keyframe key;
        if (ReadKey((*keys)[i], key)) {
            out.push_back(key);
        } else {
            Log::Error("TWEEN: [" + where + "] curve key " + std::to_string(i) +
                       " is malformed (want {time, value, inTangent, outTangent}); skipped");
        }
    }
    return AnimationCurve(std::move(out));
}

}  // namespace engine
