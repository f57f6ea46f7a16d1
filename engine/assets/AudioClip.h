// A decoded sound clip: a name, a sample rate, a channel count and signed 16-bit samples,
// interleaved by channel (frame 0 channel 0, frame 0 channel 1, frame 1 channel 0, ...).
// Clips are immutable once made and shared by every source that plays them.
// The WAVE reader takes RIFF/WAVE files with PCM 8-bit, PCM 16-bit, PCM 24/32-bit or IEEE float
// 32-bit samples, or IMA ADPCM (the game's own clips: a quarter of the bytes), and converts them
// to 16-bit; anything else is refused with a reason. Ogg Vorbis
// files are decoded by stb_vorbis.
// A WAVE clip keeps its sample bytes and converts them on the first read of Samples(): its
// length comes from the header, so a run on the silent device, which only counts frames, never
// decodes. That first read may come from any thread (it happens once).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
    /// A clip of `frames` frames whose samples `decode` makes on the first read; fewer samples
    /// than frames * channels are padded with silence, more are cut, so the length never moves.
    AudioClip(std::string name, int sampleRate, int channels, size_t frames,
              std::function<std::vector<int16_t>()> decode);

    const std::string& Name() const { return m_name; }
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }
    /// Interleaved samples; their count is FrameCount() * Channels() (decoded now if they wait).
    const std::vector<int16_t>& Samples() const;
    /// Whether the samples still wait in their encoded form.
    bool SamplesWaiting() const;
    /// Samples per channel.
    size_t FrameCount() const { return m_frames; }
    /// Length in seconds.
    float Length() const {
        return m_sampleRate > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(m_sampleRate) : 0.f;
    }

    /// Decodes a RIFF/WAVE file held in memory. On failure returns nullptr and, when `error` is
    /// given, stores what was wrong with the bytes (nothing is logged here).
    static std::shared_ptr<AudioClip> FromWav(const std::string& name, const std::vector<uint8_t>& bytes,
                                              std::string* error = nullptr);
    /// Decodes an Ogg Vorbis file held in memory (same contract as FromWav).
    static std::shared_ptr<AudioClip> FromOgg(const std::string& name, const std::vector<uint8_t>& bytes,
                                              std::string* error = nullptr);
    /// Reads and decodes a WAVE file; failures (missing file, bad content) are logged with the path.
    static std::shared_ptr<AudioClip> LoadWavFile(const std::string& name, const std::string& filePath);

private:
    std::string m_name;
    int m_sampleRate;
    int m_channels;
    size_t m_frames;
    // Decoding on first read changes nothing visible (the length is known), hence mutable.
    mutable std::function<std::vector<int16_t>()> m_decode;
    mutable std::vector<int16_t> m_samples;
    mutable std::once_flag m_decodeOnce;
    mutable std::atomic<bool> m_waiting{false};
};

}  // namespace engine
