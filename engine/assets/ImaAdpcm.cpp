#include "engine/assets/ImaAdpcm.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int kSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kIndexShift[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kHeaderBytes = 4;  // per channel: first sample (16 bits), step index, a zero byte
constexpr int kGroupBytes = 4;   // per channel: eight samples

/// One channel's decoder state; the encoder runs the very same steps.
struct Channel {
    int predictor = 0;
    int index = 0;

    int Step(int nibble) {
        const int step = kSteps[index];
        int diff = step >> 3;
        if (nibble & 1) diff += step >> 2;
        if (nibble & 2) diff += step >> 1;
        if (nibble & 4) diff += step;
        predictor = std::clamp(nibble & 8 ? predictor - diff : predictor + diff, -32768, 32767);
        index = std::clamp(index + kIndexShift[nibble], 0, 88);
        return predictor;
    }
};

int16_t S16(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

long long Square(int x) {
    return static_cast<long long>(x) * x;
}

/// The nibble whose decoded sample, and the best one after it, land nearest the targets (the
/// second only when there is a next sample).
int ChooseNibble(const Channel& state, int target, const int* next) {
    int best = 0;
    long long bestCost = -1;
    for (int n = 0; n < 16; ++n) {
        Channel s = state;
        long long cost = Square(target - s.Step(n));
        if (next) {
            long long after = -1;
            for (int m = 0; m < 16; ++m) {
                Channel t = s;
                const long long e = Square(*next - t.Step(m));
                if (after < 0 || e < after) after = e;
            }
            cost += after;
        }
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            best = n;
        }
    }
    return best;
}

/// One channel of one block, sample by sample from the step index the block before ended on,
/// each nibble chosen looking one sample ahead. Same contract as SearchBlock.
int GreedyBlock(const int* targets, int count, Channel& state, std::vector<uint8_t>& nibbles,
                long long& cost) {
    const int start = state.index;
    nibbles.assign(std::max(count - 1, 0), 0);
    cost = 0;
    for (int k = 0; k + 1 < count; ++k) {
        const int nibble = ChooseNibble(state, targets[k], k + 2 < count ? &targets[k + 1] : nullptr);
        nibbles[k] = static_cast<uint8_t>(nibble);
        cost += Square(targets[k] - state.Step(nibble));
    }
    return start;
}

/// One channel of one block, by a beam search: the `kBeam` cheapest ways of coding the samples
/// so far (sum of squared errors, states kept distinct) are carried to the next sample, and the
/// cheapest at the end wins. The start may take any step index (the header stores it). Fills
/// `nibbles` (one per sample after the first) and returns the step index the block starts with;
/// `state` ends as the decoder's will.
constexpr int kBeam = 16;

int SearchBlock(const int* targets, int count, Channel& state, std::vector<uint8_t>& nibbles,
                long long& cost) {
    struct Path {
        Channel state;
        long long cost;
        int from;  // the path at the sample before, or the start index at the first sample
        uint8_t nibble;
    };
    const int steps = count - 1;
    std::vector<std::vector<Path>> history(std::max(steps, 0));
    std::vector<Path> beam;
    for (int index = 0; index <= 88; ++index)
        beam.push_back({Channel{state.predictor, index}, 0, index, 0});
    std::vector<Path> next;
    for (int k = 0; k < steps; ++k) {
        next.clear();
        for (int p = 0; p < static_cast<int>(beam.size()); ++p) {
            for (int n = 0; n < 16; ++n) {
                Path q{beam[p].state, beam[p].cost, p, static_cast<uint8_t>(n)};
                q.cost += Square(targets[k] - q.state.Step(n));
                next.push_back(q);
            }
        }
        std::sort(next.begin(), next.end(), [](const Path& x, const Path& y) { return x.cost < y.cost; });
        beam.clear();
        for (const Path& q : next) {
            const bool seen = std::any_of(beam.begin(), beam.end(), [&](const Path& b) {
                return b.state.predictor == q.state.predictor && b.state.index == q.state.index;
            });
            if (seen) continue;
            beam.push_back(q);
            if (static_cast<int>(beam.size()) == kBeam) break;
        }
        history[k] = beam;
    }
    nibbles.assign(std::max(steps, 0), 0);
    cost = 0;
    if (steps <= 0) return state.index;
    state = history[steps - 1][0].state;
    cost = history[steps - 1][0].cost;
    int at = 0;
    for (int k = steps - 1; k >= 0; --k) {
        nibbles[k] = history[k][at].nibble;
        at = history[k][at].from;
    }
    return at;  // at the first sample, `from` is the start index
}

}  // namespace

int ImaAdpcmSamplesPerBlock(int blockAlign, int channels) {
    if (channels <= 0 || blockAlign <= 0) return 0;
    const int body = blockAlign - kHeaderBytes * channels;
    if (body <= 0 || body % (kGroupBytes * channels) != 0) return 0;
    return body * 2 / channels + 1;
}

size_t ImaAdpcmFrameCount(size_t size, int channels, int blockAlign) {
    if (ImaAdpcmSamplesPerBlock(blockAlign, channels) == 0) return 0;
    const size_t header = static_cast<size_t>(kHeaderBytes) * channels;
    const size_t group = static_cast<size_t>(kGroupBytes) * channels;
    size_t frames = 0;
    for (size_t pos = 0; pos + header <= size; pos += blockAlign)  // the decoder's walk
        frames += 1 + (std::min(size - pos, static_cast<size_t>(blockAlign)) - header) / group * 8;
    return frames;
}

bool DecodeImaAdpcm(const uint8_t* data, size_t size, int channels, int blockAlign,
                    std::vector<int16_t>& out) {
    const int perBlock = ImaAdpcmSamplesPerBlock(blockAlign, channels);
    if (perBlock == 0) return false;
    const size_t header = static_cast<size_t>(kHeaderBytes) * channels;
    const size_t group = static_cast<size_t>(kGroupBytes) * channels;
    for (size_t pos = 0; pos + header <= size; pos += blockAlign) {
        const uint8_t* b = data + pos;
        const size_t bytes = std::min(size - pos, static_cast<size_t>(blockAlign));
        const size_t groups = (bytes - header) / group;  // a short last block: its whole groups
        const size_t frames = 1 + groups * 8;
        const size_t start = out.size();
        out.resize(start + frames * channels);
        // Channel by channel (they are independent), the state in locals: straight into `out`.
        for (int c = 0; c < channels; ++c) {
            const uint8_t* h = b + c * kHeaderBytes;
            Channel ch{S16(h), std::min<int>(h[2], 88)};
            int16_t* dst = out.data() + start + c;
            dst[0] = static_cast<int16_t>(ch.predictor);
            const size_t stride = static_cast<size_t>(channels);
            size_t at = stride;
            for (size_t g = 0; g < groups; ++g) {
                const uint8_t* p = b + header + g * group + c * kGroupBytes;
                for (int k = 0; k < kGroupBytes; ++k) {
                    dst[at] = static_cast<int16_t>(ch.Step(p[k] & 0xF));
                    dst[at + stride] = static_cast<int16_t>(ch.Step(p[k] >> 4));
                    at += 2 * stride;
                }
            }
        }
    }
    return true;
}

std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& samples, int channels, int blockAlign) {
    const int perBlock = ImaAdpcmSamplesPerBlock(blockAlign, channels);
    if (perBlock == 0) return {};
    const size_t frames = samples.size() / channels;
    const size_t blocks = (frames + perBlock - 1) / perBlock;
    std::vector<uint8_t> out(blocks * blockAlign, 0);
    std::vector<Channel> state(channels);
    const size_t header = static_cast<size_t>(kHeaderBytes) * channels;
    const size_t group = static_cast<size_t>(kGroupBytes) * channels;
    for (size_t blockIndex = 0; blockIndex < blocks; ++blockIndex) {
        uint8_t* b = out.data() + blockIndex * blockAlign;
        const size_t first = blockIndex * perBlock;
        const size_t end = std::min(frames, first + perBlock);  // frames past it are padding
        std::vector<int> targets(perBlock - 1);
        std::vector<uint8_t> nibbles;
        for (int c = 0; c < channels; ++c) {
            state[c].predictor = samples[first * channels + c];
            const int16_t v = static_cast<int16_t>(state[c].predictor);
            // Frames past the end are padding: they hold the last sample.
            for (int k = 1; k < perBlock; ++k) {
                const size_t frame = std::min(first + k, end - 1);
                targets[k - 1] = samples[frame * channels + c];
            }
            // Two ways of coding the block; the one nearer the source is kept. Looking ahead from
            // the running step index does best on steady tones, the search on attacks and noise.
            Channel greedy = state[c], searched = state[c];
            long long greedyCost = 0, searchedCost = 0;
            std::vector<uint8_t> searchedNibbles;
            int startIndex = GreedyBlock(targets.data(), perBlock, greedy, nibbles, greedyCost);
            const int searchedStart =
                SearchBlock(targets.data(), perBlock, searched, searchedNibbles, searchedCost);
            if (searchedCost < greedyCost) {
                startIndex = searchedStart;
                nibbles.swap(searchedNibbles);
                state[c] = searched;
            } else {
                state[c] = greedy;
            }
            uint8_t* h = b + c * kHeaderBytes;
            h[0] = static_cast<uint8_t>(v & 0xFF);
            h[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
            h[2] = static_cast<uint8_t>(startIndex);
            h[3] = 0;
            for (int k = 1; k < perBlock; ++k) {
                const size_t g = (k - 1) / 8, i = (k - 1) % 8;
                b[header + g * group + c * kGroupBytes + i / 2] |=
                    static_cast<uint8_t>(nibbles[k - 1] << (i % 2 ? 4 : 0));
            }
        }
    }
    return out;
}

}  // namespace engine
