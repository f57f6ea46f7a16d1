/*
 * Builds clips from WAVE or Ogg bytes. FromWav walks the chunks, checks the format and works out
 * the length, then leaves the conversion to a function that owns a copy of the sample bytes;
 * Samples() runs that function once, on the first read. FromOgg decodes at once and uses the
 * constructor that takes finished samples. The atomic m_waiting is what lets later reads skip the
 * once-lock.
 */
#include "engine/assets/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/assets/ImaAdpcm.h"
#include "engine/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

// Members are initialised in the order the class declares them, m_frames before m_samples, so the
// size is read before the vector is moved away. Keep that order in the header.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate),
      m_channels(channels),
      m_frames(channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0),
      m_samples(std::move(samples)) {}

// m_waiting tests the member m_decode, not the emptied parameter, so it must stay declared after
// it.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, size_t frames,
                     std::function<std::vector<int16_t>()> decode)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate),
      m_channels(channels),
      m_frames(channels > 0 ? frames : 0),
      m_decode(std::move(decode)),
      m_waiting(m_decode != nullptr) {}

const std::vector<int16_t>& AudioClip::Samples() const {
    // The acquire pairs with the release store below: a thread that reads false also sees the
    // finished m_samples. Threads that read true meet in call_once, where one decodes and the
    // others block until it is done.
    if (m_waiting.load(std::memory_order_acquire)) {
        std::call_once(m_decodeOnce, [this] {
            m_samples = m_decode();
            m_samples.resize(m_frames * static_cast<size_t>(std::max(0, m_channels)), 0);
            // Dropping the function also frees the encoded bytes it captured.
            m_decode = nullptr;
            // Must come last, since from here on other threads read m_samples without the
            // once-lock.
            m_waiting.store(false, std::memory_order_release);
        });
    }
    return m_samples;
}

bool AudioClip::SamplesWaiting() const {
    // False is final, but true may be out of date by the time the caller acts on it, if another
    // thread is decoding.
    return m_waiting.load(std::memory_order_acquire);
}

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatImaAdpcm = 0x0011;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t U16(const uint8_t* p) {
    // Puts the bytes together by hand, so the result does not depend on the host's byte order. The
    // caller must have checked that both bytes exist.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int16_t FromFloat(float f) {
    // NaN would pass through clamp, and lround has no useful result for it, so it becomes silence,
    // as do the infinities.
    if (!std::isfinite(f)) return 0;
    f = std::clamp(f, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
    return static_cast<int16_t>(std::lround(f * 32767.0f));
}

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    uint16_t samplesPerBlock = 0;  // ADPCM only; 0 when the format chunk does not say
};

/// The whole frames `size` bytes of PCM or float samples hold.
size_t PcmFrames(const Format& fmt, size_t size) {
    // Needs at least 8 bits and one channel, or it divides by zero; FromWav refuses other formats
    // first. A partial frame is dropped: 10 bytes of 16-bit stereo are 5 samples, so 2 frames.
    return size / (fmt.bits / 8) / fmt.channels;
}

/// Converts PCM or float samples whose block size Decode checked to 16 bits.
void Convert(const Format& fmt, const uint8_t* data, size_t size, std::vector<int16_t>& out) {
    const size_t bytesPer = fmt.bits / 8;
    out.resize(PcmFrames(fmt, size) * fmt.channels);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = data + i * bytesPer;
        if (fmt.tag == kFormatFloat) {
            float f;
            uint32_t bitsValue = U32(p);
            std::memcpy(&f, &bitsValue, sizeof f);
            out[i] = FromFloat(f);
        } else if (fmt.bits == 8) {
            // 8-bit WAVE samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            out[i] = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
        } else {
            // Little-endian signed PCM: the two most significant bytes are the last two.
            out[i] = static_cast<int16_t>(U16(p + bytesPer - 2));
        }
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& name, const std::vector<uint8_t>& bytes,
                                              std::string* error) {
    const uint8_t* b = bytes.data();
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        Fail(error, "not a RIFF/WAVE file");
        return nullptr;
    }
    Format fmt;
    bool haveFmt = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    std::optional<size_t> frameCount;  // from a "fact" chunk: the frames of a compressed stream
    size_t pos = 12;
    // A whole 8-byte chunk header must be left, which also keeps the subtraction for `available`
    // from wrapping below zero.
    while (pos + 8 <= n) {
        const uint8_t* chunk = b + pos;
        const size_t size = U32(chunk + 4);
        const size_t bodyStart = pos + 8;
        const size_t available = n - bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) {
                Fail(error, "format chunk is truncated");
                return nullptr;
            }
            const uint8_t* f = b + bodyStart;
            fmt.tag = U16(f);
            fmt.channels = U16(f + 2);
            fmt.sampleRate = U32(f + 4);
            fmt.blockAlign = U16(f + 12);
            fmt.bits = U16(f + 14);
            if (fmt.tag == kFormatExtensible && size >= 40) fmt.tag = U16(f + 24);  // sub-format GUID
            if (fmt.tag == kFormatImaAdpcm && size >= 20) fmt.samplesPerBlock = U16(f + 18);
            haveFmt = true;
        } else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4 && size <= available) {
            frameCount = U32(b + bodyStart);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = b + bodyStart;
            dataSize = std::min(size, available);  // a writer that never patched the size: take what is there
            // The walk ends at the sample data, so a format or fact chunk counts only when it
            // comes before it.
            break;
        }
        // A chunk that claims more bytes than remain ends the walk, and pos never moves past the
        // end by more than the padding byte.
        if (size > available) break;
        pos = bodyStart + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFmt) {
        Fail(error, "no format chunk");
        return nullptr;
    }
    if (!data) {
        Fail(error, "no data chunk");
        return nullptr;
    }
    if (fmt.channels == 0 || fmt.sampleRate == 0) {
        Fail(error, "zero channels or sample rate");
        return nullptr;
    }
    const bool pcm =
        fmt.tag == kFormatPcm && (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
    const bool flt = fmt.tag == kFormatFloat && fmt.bits == 32;
    const bool adpcm = fmt.tag == kFormatImaAdpcm && fmt.bits == 4;
    if (!pcm && !flt && !adpcm) {
        Fail(error, "unsupported sample format (PCM 8/16/24/32-bit, float 32-bit or IMA ADPCM only)");
        return nullptr;
    }
    // Only the length is worked out now; the samples are converted when first read.
    std::vector<uint8_t> body(data, data + dataSize);
    size_t frames = 0;
    std::function<std::vector<int16_t>()> decode;
    if (adpcm) {
        const int perBlock = ImaAdpcmSamplesPerBlock(fmt.blockAlign, fmt.channels);
        if (perBlock == 0 || (fmt.samplesPerBlock != 0 && fmt.samplesPerBlock != perBlock)) {
            Fail(error, "ADPCM block size does not match the channels and samples per block");
            return nullptr;
        }
        // For example, mono blocks of 36 bytes hold 65 frames each, so two blocks give 130. A fact
        // chunk saying 100 lowers the length to 100, and Samples() cuts the other 30 after
        // decoding. A larger fact value is ignored.
        frames = ImaAdpcmFrameCount(dataSize, fmt.channels, fmt.blockAlign);
        // The last block is padded to its full size; the fact chunk tells how much of it is sound.
        if (frameCount && *frameCount < frames) frames = *frameCount;
        decode = [body = std::move(body), fmt] {
            std::vector<int16_t> samples;
            DecodeImaAdpcm(body.data(), body.size(), fmt.channels, fmt.blockAlign, samples);
            return samples;
        };
    } else {
        // Convert steps by bits / 8 bytes per sample, so frames must be tightly packed: 24-bit
        // stereo needs 6, and samples padded to 4 bytes each are refused.
        if (fmt.blockAlign != fmt.bits / 8 * fmt.channels) {
            Fail(error, "block size does not match the sample format");
            return nullptr;
        }
        frames = PcmFrames(fmt, dataSize);
        decode = [body = std::move(body), fmt] {
            std::vector<int16_t> samples;
            Convert(fmt, body.data(), body.size(), samples);
            return samples;
        };
    }
    return std::make_shared<AudioClip>(name, static_cast<int>(fmt.sampleRate), fmt.channels, frames,
                                       std::move(decode));
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(const std::string& name, const std::vector<uint8_t>& bytes,
                                              std::string* error) {
    if (bytes.empty()) {
        Fail(error, "no bytes");
        return nullptr;
    }
    int channels = 0, rate = 0;
    short* out = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &out);
    // The decoder reports failure as a negative count; zero frames with a valid buffer still make
    // an empty clip.
    if (frames < 0 || !out || channels <= 0 || rate <= 0) {
        if (out) free(out);
        Fail(error, "not a readable Ogg Vorbis stream");
        return nullptr;
    }
    // The count is per channel, hence the multiplication. The buffer was allocated with malloc, so
    // it is copied and then released with free.
    std::vector<int16_t> samples(out, out + static_cast<size_t>(frames) * channels);
    free(out);
    return std::make_shared<AudioClip>(name, rate, channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFile(const std::string& name, const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        Log::Error("AUDIO: [" + filePath + "] cannot be opened");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // FromWav only reports its reason, so it is collected here and logged together with the path.
    std::string why;
    auto clip = FromWav(name, bytes, &why);
    if (!clip) Log::Error("AUDIO: [" + filePath + "] is not a usable WAVE file: " + why);
    return clip;
}

}  // namespace engine
