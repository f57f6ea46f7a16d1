// Frame figures kept per group (the program groups by game state: Main, Battle, GameOver): each
// frame's work time, draw calls and triangles, summed up as medians and 99th percentiles.
// The work time is what the caller measured of the frame less any wait for the frame pace, so a
// cheap frame reads as cheap and not as 16.7 ms. Groups print in the order they first appeared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FrameStats {
public:
    struct Frame {
        double workMs = 0;
        int drawCalls = 0;
        int64_t triangles = 0;        // the picture's own (scene and UI)
        int64_t shadowTriangles = 0;  // the shadow pass's
    };
    struct Summary {
        std::string group;
        size_t frames = 0;
        double medianMs = 0, p99Ms = 0;
        int medianDrawCalls = 0, maxDrawCalls = 0;
        int64_t medianTriangles = 0, maxTriangles = 0, medianShadowTriangles = 0;
    };

    void Add(const std::string& group, const Frame& frame);
    /// One summary per group, in the order the groups first appeared; empty without frames.
    std::vector<Summary> Summaries() const;
    /// The summaries as text, one line a group ("frames: 0" when there were none).
    std::string Format(bool withDrawCounts) const;

    /// The value at quantile `q` (0..1) of `values` (nearest rank; 0 for none).
    static double Quantile(std::vector<double> values, double q);

private:
    std::vector<std::string> m_order;
    std::vector<std::vector<Frame>> m_frames;
};
