// A decoded sound clip: a name, a sample rate, a channel count and signed 16-bit samples,
// interleaved by channel (frame 0 channel 0, frame 0 channel 1, frame 1 channel 0, ...).
// Clips are immutable once made and shared by every source that plays them.
// The WAVE reader takes RIFF/WAVE files with PCM 8-bit, PCM 16-bit, PCM 24/32-bit or IEEE float
// 32-bit samples, or IMA ADPCM (the game's own clips: a quarter of the bytes), and converts them
// to 16-bit; anything else is refused with a reason. Ogg Vorbis
// files are decoded by stb_vorbis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

    const std::string& Name() const { return m_name; }
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }
    /// Interleaved samples; their count is FrameCount() * Channels().
    const std::vector<int16_t>& Samples() const { return m_samples; }
    /// Samples per channel.
    size_t FrameCount() const { return m_channels > 0 ? m_samples.size() / m_channels : 0; }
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
    std::vector<int16_t> m_samples;
};

}  // namespace engine
