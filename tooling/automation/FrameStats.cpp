/*
 * Collects frames by group and boils each group down to medians, a 99th percentile and maxima. Add
 * only stores; the sorting happens when Summaries is called, and Format builds its text from those
 * summaries. The group names and the frame lists are two parallel vectors, so an index into one
 * must stay valid for the other.
 */
#include "tooling/automation/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The search is linear, which suits a handful of groups. A new name extends both vectors together.
void FrameStats::Add(const std::string& group, const Frame& frame) {
    auto it = std::find(m_order.begin(), m_order.end(), group);
    if (it == m_order.end()) {
        m_order.push_back(group);
        m_frames.emplace_back();
        it = m_order.end() - 1;
    }
    m_frames[static_cast<size_t>(it - m_order.begin())].push_back(frame);
}

// Takes `values` by copy because it sorts them. With ten values, q 0.5 gives rank 5 and index 4,
// the fifth smallest; q 0.99 gives ceil(9.9) = 10, the largest. Nothing is averaged, so the answer
// is one of the values given.
double FrameStats::Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size()));
    const size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return values[std::min(i, values.size() - 1)];
}

std::vector<FrameStats::Summary> FrameStats::Summaries() const {
    std::vector<Summary> out;
    for (size_t g = 0; g < m_order.size(); ++g) {
        const std::vector<Frame>& frames = m_frames[g];
        Summary s;
        s.group = m_order[g];
        s.frames = frames.size();
        std::vector<double> ms, calls, tris, shadow;
        for (const Frame& f : frames) {
            ms.push_back(f.workMs);
            calls.push_back(f.drawCalls);
            tris.push_back(static_cast<double>(f.triangles));
            shadow.push_back(static_cast<double>(f.shadowTriangles));
            s.maxDrawCalls = std::max(s.maxDrawCalls, f.drawCalls);
            s.maxTriangles = std::max(s.maxTriangles, f.triangles);
        }
        s.medianMs = Quantile(ms, 0.5);
        s.p99Ms = Quantile(ms, 0.99);
        // Nearest rank returns a value that was put in, so casting back to an integer drops no
        // fraction.
        s.medianDrawCalls = static_cast<int>(Quantile(calls, 0.5));
        s.medianTriangles = static_cast<int64_t>(Quantile(tris, 0.5));
        s.medianShadowTriangles = static_cast<int64_t>(Quantile(shadow, 0.5));
        out.push_back(s);
    }
    return out;
}

std::string FrameStats::Format(bool withDrawCounts) const {
    const std::vector<Summary> all = Summaries();
    if (all.empty()) return "frames: 0\n";
    std::string text;
    char line[320];
    for (const Summary& s : all) {
        // snprintf cuts a line that would overflow the buffer, as a very long group name could.
        std::snprintf(line, sizeof line,
                      "%s: frames: %zu  work time median: %.2f ms  99th percentile: %.2f ms", s.group.c_str(),
                      s.frames, s.medianMs, s.p99Ms);
        text += line;
        if (withDrawCounts) {
            std::snprintf(line, sizeof line,
                          "  draw calls: %d (at most %d)  triangles: %lld (at most %lld), shadow pass %lld",
                          s.medianDrawCalls, s.maxDrawCalls, static_cast<long long>(s.medianTriangles),
                          static_cast<long long>(s.maxTriangles),
                          static_cast<long long>(s.medianShadowTriangles));
            text += line;
        }
        text += "\n";
    }
    return text;
}
