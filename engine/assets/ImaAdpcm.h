// IMA ADPCM as WAVE files carry it (format tag 0x0011): four bits a sample, a quarter of 16-bit
// PCM, decoded with a few adds and shifts. Samples come in blocks of `blockAlign` bytes; each
// block starts, per channel, with a header (the block's first sample as 16 bits and the step
// index), then groups of four bytes per channel in turn, eight samples each, low nibble first.
// The decoder takes any such stream, mono or multichannel, and promises never to read past the
// bytes it is given; a short last block yields the samples it holds. The encoder is the one the
// sound generator uses: it searches each block for the nibbles (and the starting step) that keep
// the decoded samples nearest the source, and its output decodes with any standard decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// Samples per channel a block of `blockAlign` bytes holds, or 0 when such blocks are not a
/// valid layout for `channels` (no room for a header and one group, or not whole groups).
int ImaAdpcmSamplesPerBlock(int blockAlign, int channels);

/// The frames DecodeImaAdpcm makes of `size` bytes, worked out from the layout alone (0 when
/// the layout is invalid).
size_t ImaAdpcmFrameCount(size_t size, int channels, int blockAlign);

/// Decodes whole and short blocks into interleaved 16-bit samples (appended to `out`). Returns
/// false, decoding nothing, when the block layout is invalid.
bool DecodeImaAdpcm(const uint8_t* data, size_t size, int channels, int blockAlign,
                    std::vector<int16_t>& out);

/// Encodes interleaved samples into blocks of `blockAlign` bytes; the last block is padded with
/// silence-keeping nibbles, so the caller stores the true frame count (a WAVE "fact" chunk).
/// Empty when the layout is invalid.
std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& samples, int channels, int blockAlign);

}  // namespace engine
