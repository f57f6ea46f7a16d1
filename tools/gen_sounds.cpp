// Synthesises the game's sound clips from simple oscillators, filtered noise and envelopes, and
// writes them as 22050 Hz mono WAVE files in IMA ADPCM, a quarter of 16-bit PCM's bytes (the
// page downloads them), printing each clip's signal to noise against its 16-bit samples:
//
//   gen_sounds [--pcm16] [output folder]        (default: assets/Sound; --pcm16: 16-bit PCM, to compare)
//
// Throw.wav (a slingshot snap and a whoosh), Slice.wav (a juicy chop), BrickWall.wav (a crash),
// FinalWall.wav (a bigger crash with a tail), TargetHit.wav (a thunk and a ding), Win.wav and
// Lose.wav (short jingles), Denied.wav (a short low double buzz: "not yet") and Music.wav (a loop of four
// bars that wraps without a seam: every note that rings past the loop's end is folded back onto its start).
// The output is the same on every run and machine: the noise comes from a fixed-seed generator.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/assets/ImaAdpcm.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

int Samples(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// ---- building blocks ---------------------------------------------------------------------------

/// White noise in -1..1 from a xorshift generator (fixed seed: the same clips every run).
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1u) {}
    float Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
    }
    /// Uniform in lo..hi.
    float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

private:
    uint32_t m_state;
};

/// Chamberlin state-variable filter: low, band and high pass from one state.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    /// `q` from 0.5 (broad) upward (narrow). Runs twice per sample, which keeps it stable up to
    /// the clamp of 0.3 x the rate.
    Out Step(float in, double cutoffHz, double q) {
        const double f = 2.0 * std::sin(kPi * std::min(cutoffHz, kRate * 0.3) / (2.0 * kRate));
        const double damp = 1.0 / q;
        double high = 0;
        for (int pass = 0; pass < 2; ++pass) {
            high = in - m_low - damp * m_band;
            m_band += f * high;
            m_low += f * m_band;
        }
        return {static_cast<float>(m_low), static_cast<float>(m_band), static_cast<float>(high)};
    }

private:
    double m_low = 0, m_band = 0;
};

/// Exponential decay with time constant `tau`, after a linear attack of `attack` seconds.
float Env(double t, double attack, double tau) {
    if (t < 0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / tau));
}

/// Adds `src` into `dst` at sample `at`, scaled by `gain`; with `wrap`, samples past the end
/// continue at the start (loops).
void Mix(Buffer& dst, const Buffer& src, int at, float gain, bool wrap = false) {
    const int n = static_cast<int>(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        int j = at + static_cast<int>(i);
        if (wrap)
            j %= n;
        else if (j >= n)
            break;
        dst[j] += src[i] * gain;
    }
}

/// Scales the clip so its loudest sample reaches `peak`.
void Normalise(Buffer& b, float peak) {
    float m = 0;
    for (float s : b)
        m = std::max(m, std::fabs(s));
    if (m <= 0) return;
    for (float& s : b)
        s *= peak / m;
}

/// Short fades at both ends so a one-shot starts and stops without a click.
void Edges(Buffer& b, double fadeIn = 0.002, double fadeOut = 0.01) {
    const int in = std::min<int>(Samples(fadeIn), static_cast<int>(b.size()));
    const int out = std::min<int>(Samples(fadeOut), static_cast<int>(b.size()));
    for (int i = 0; i < in; ++i)
        b[i] *= static_cast<float>(i) / in;
    for (int i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(i) / out;
}

/// A sine whose pitch glides exponentially from f0 to f1 over `glide` seconds, decaying with `tau`.
Buffer Thump(double seconds, double f0, double f1, double glide, double tau, double attack = 0.002) {
    Buffer b(Samples(seconds));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double k = std::min(1.0, t / glide);
        const double f = f0 * std::pow(f1 / f0, k);
        phase += kTwoPi * f / kRate;
        b[i] = static_cast<float>(std::sin(phase)) * Env(t, attack, tau);
    }
    return b;
}

/// Noise through a band pass (or, with `high`, a high pass) whose centre moves linearly from c0
/// to c1, decaying with `tau`.
Buffer NoiseBurst(Noise& rng, double seconds, double c0, double c1, double q, double attack, double tau,
                  bool high = false) {
    Buffer b(Samples(seconds));
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double c = c0 + (c1 - c0) * (t / seconds);
        const Svf::Out o = f.Step(rng.Next(), c, q);
        b[i] = (high ? o.high : o.band) * Env(t, attack, tau);
    }
    return b;
}

/// Band-limited sawtooth-like tone (the first `harmonics` partials, each 1/k) with a low pass
/// that closes as the note decays: a plucked synth voice.
Buffer Pluck(double hz, double seconds, double tau, int harmonics, double brightness) {
    Buffer b(Samples(seconds));
    Svf lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0;
        for (int k = 1; k <= harmonics && k * hz < kRate * 0.45; ++k)
            s += std::sin(kTwoPi * hz * k * t) / k;
        const float env = Env(t, 0.003, tau);
        const double cutoff = hz * (1.0 + brightness * env);
        b[i] = lp.Step(static_cast<float>(s), cutoff, 0.8).low * env;
    }
    return b;
}

/// A struck bell: inharmonic sine partials, the higher ones dying sooner.
Buffer Bell(double hz, double seconds, double tau) {
    struct Partial {
        double ratio, gain, decay;
    };
    static const Partial partials[] = {
        {1.0, 1.0, 1.0}, {2.0, 0.45, 0.6}, {2.76, 0.25, 0.4}, {4.07, 0.12, 0.25}, {5.4, 0.08, 0.18}};
    Buffer b(Samples(seconds));
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0;
        for (const Partial& p : partials)
            if (p.ratio * hz < kRate * 0.45)
                s += p.gain * std::sin(kTwoPi * hz * p.ratio * t) * Env(t, 0.001, tau * p.decay);
        b[i] = static_cast<float>(s);
    }
    return b;
}

/// A soft lead tone (triangle plus a little second harmonic) with vibrato and a linear release.
Buffer Lead(double hz, double seconds, double release, double vibratoDepth, double decayTau = 10.0) {
    Buffer b(Samples(seconds + release));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vib = 1.0 + vibratoDepth * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.15);
        phase += kTwoPi * hz * vib / kRate;
        const double x = std::fmod(phase / kTwoPi, 1.0);
        const double tri = 4.0 * std::fabs(x - 0.5) - 1.0;
        const double s = 0.8 * tri + 0.25 * std::sin(2.0 * phase);
        double env = Env(t, 0.01, decayTau);
        if (t > seconds) env *= std::max(0.0, 1.0 - (t - seconds) / release);
        b[i] = static_cast<float>(s * env);
    }
    return b;
}

/// A simple feedback echo for a sense of space (delay in seconds, feedback 0..1).
void Echo(Buffer& b, double delay, float feedback, float wet) {
    const int d = Samples(delay);
    Buffer out = b;
    for (size_t i = d; i < out.size(); ++i)
        out[i] += out[i - d] * feedback;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = b[i] * (1.0f - wet) + out[i] * wet;
}

// ---- the clips -----------------------------------------------------------------------------------

/// The band snaps, then the knife whooshes away.
Buffer MakeThrow() {
    Noise rng(0x7A11u);
    const double len = 0.42;
    Buffer b(Samples(len));
    // Whoosh: band-passed noise, its centre rising and falling with a bell-shaped swell.
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = t / len;
        const double swell = std::pow(std::sin(kPi * std::min(1.0, x * 1.25)), 2.0);
        const double centre = 500.0 + 2200.0 * std::sin(kPi * std::min(1.0, x * 1.4));
        b[i] = f.Step(rng.Next(), centre, 1.6).band * static_cast<float>(swell);
    }
    Normalise(b, 1.0f);
    // Snap of the band: a short falling tone and a click.
    Mix(b, Thump(0.08, 420, 140, 0.05, 0.025), 0, 0.55f);
    Mix(b, NoiseBurst(rng, 0.02, 3500, 2500, 0.9, 0.0005, 0.004), 0, 0.5f);
    Edges(b);
    Normalise(b, 0.85f);
    return b;
}

/// A blade through wet fruit: a bright cut, a squelchy burst and a soft body thud.
Buffer MakeSlice() {
    Noise rng(0x511Cu);
    const double len = 0.32;
    Buffer b(Samples(len));
    Mix(b, NoiseBurst(rng, 0.05, 5200, 3800, 1.2, 0.0008, 0.012, true), 0, 0.6f);
    // Squelch: noise through a narrow band whose centre wobbles, like juice bubbling out.
    Buffer sq(Samples(0.26));
    Svf f;
    for (size_t i = 0; i < sq.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double centre =
            750.0 + 450.0 * std::sin(kTwoPi * 23.0 * t) * std::exp(-t / 0.1) + 500.0 * std::exp(-t / 0.03);
        sq[i] = f.Step(rng.Next(), centre, 4.0).band * Env(t, 0.004, 0.07);
    }
    Normalise(sq, 1.0f);
    Mix(b, sq, Samples(0.008), 0.8f);
    Mix(b, Thump(0.14, 210, 95, 0.06, 0.04), Samples(0.004), 0.6f);
    Edges(b);
    Normalise(b, 0.9f);
    return b;
}

/// Bricks bursting: a boom, a rumble of rubble and falling debris.
Buffer MakeCrash(double len, double boomHz, double rumbleTau, int debris, uint32_t seed, bool tail) {
    Noise rng(seed);
    Buffer b(Samples(len));
    Mix(b, Thump(std::min(len, 0.6), boomHz * 1.8, boomHz, 0.08, rumbleTau * 0.45), 0, 0.9f);
    // Rubble: low-passed noise with a slowly closing filter.
    Buffer rubble(Samples(len));
    Svf f;
    for (size_t i = 0; i < rubble.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float env = Env(t, 0.003, rumbleTau);
        rubble[i] = f.Step(rng.Next(), 300.0 + 2200.0 * env, 0.7).low * env;
    }
    Normalise(rubble, 1.0f);
    Mix(b, rubble, 0, 0.7f);
    // Debris: small clicks of broken pieces, denser and louder early on.
    for (int k = 0; k < debris; ++k) {
        const double u = (rng.Next() * 0.5 + 0.5);
        const double at = 0.03 + (len * 0.7) * u * u;
        const double centre = rng.Range(900.0f, 3200.0f);
        Buffer piece = NoiseBurst(rng, 0.05, centre, centre * 0.8, 3.0, 0.0005, 0.012);
        Normalise(piece, 1.0f);
        Mix(b, piece, Samples(at), static_cast<float>(0.35 * std::exp(-at / (len * 0.4))));
    }
    if (tail) Echo(b, 0.11, 0.35f, 0.45f);
    Edges(b, 0.001, 0.05);
    Normalise(b, 0.92f);
    return b;
}

/// The knife strikes the target: a wooden thunk, then a bright ding.
Buffer MakeTargetHit() {
    Noise rng(0x7A26u);
    const double len = 1.0;
    Buffer b(Samples(len));
    Mix(b, Thump(0.2, 190, 75, 0.05, 0.05), 0, 0.9f);
    Mix(b, NoiseBurst(rng, 0.03, 1800, 900, 1.0, 0.0005, 0.006), 0, 0.6f);
    Buffer ding = Bell(MidiToHz(84), len - 0.03, 0.35);   // C6
    Buffer ding2 = Bell(MidiToHz(91), len - 0.03, 0.25);  // G6, a fifth above
    Mix(ding, ding2, 0, 0.35f);
    Normalise(ding, 1.0f);
    Mix(b, ding, Samples(0.03), 0.55f);
    Edges(b, 0.001, 0.05);
    Normalise(b, 0.9f);
    return b;
}

/// Rising arpeggio ending on a held major chord with a bell on top.
Buffer MakeWin() {
    const double len = 1.5;
    Buffer b(Samples(len));
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    const double step = 0.11;
    for (int i = 0; i < 4; ++i)
        Mix(b, Lead(MidiToHz(notes[i]), step * 0.9, 0.05, 0.0, 0.2), Samples(i * step), 0.5f);
    const double chordAt = 4 * step;
    for (int n : {84, 88, 91})
        Mix(b, Lead(MidiToHz(n), 0.55, 0.4, 0.006, 0.6), Samples(chordAt), 0.32f);
    Mix(b, Bell(MidiToHz(96), 0.9, 0.3), Samples(chordAt), 0.25f);
    Echo(b, 0.12, 0.25f, 0.3f);
    Edges(b, 0.002, 0.05);
    Normalise(b, 0.85f);
    return b;
}

/// Four falling notes, the last one long and wobbling: the classic "you lost".
Buffer MakeLose() {
    const double len = 1.6;
    Buffer b(Samples(len));
    const int notes[] = {67, 66, 65};  // G4 F#4 F4
    const double step = 0.24;
    for (int i = 0; i < 3; ++i)
        Mix(b, Lead(MidiToHz(notes[i]), step * 0.8, 0.04, 0.0, 0.5), Samples(i * step), 0.6f);
    // The last note sags a little while it wobbles.
    Buffer last(Samples(len - 3 * step));
    double phase = 0;
    for (size_t i = 0; i < last.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz =
            MidiToHz(64) * (1.0 - 0.04 * std::min(1.0, t / 0.8)) * (1.0 + 0.02 * std::sin(kTwoPi * 6.0 * t));
        phase += kTwoPi * hz / kRate;
        const double x = std::fmod(phase / kTwoPi, 1.0);
        const double tri = 4.0 * std::fabs(x - 0.5) - 1.0;
        const double env = Env(t, 0.01, 10.0) * std::max(0.0, 1.0 - t / (len - 3 * step));
        last[i] = static_cast<float>((0.8 * tri + 0.25 * std::sin(2.0 * phase)) * env);
    }
    Mix(b, last, Samples(3 * step), 0.6f);
    // A low bass under each note for weight.
    for (int i = 0; i < 4; ++i)
        Mix(b, Thump(0.25, MidiToHz(43 - i), MidiToHz(43 - i), 1.0, 0.15, 0.01), Samples(i * step), 0.35f);
    Edges(b, 0.002, 0.05);
    Normalise(b, 0.8f);
    return b;
}

/// Two short low notes, the second lower, with a thump under each: a refused tap.
Buffer MakeDenied() {
    const double len = 0.36;
    Buffer b(Samples(len));
    const int notes[] = {50, 46};  // D3 A#2
    for (int i = 0; i < 2; ++i) {
        Mix(b, Lead(MidiToHz(notes[i]), 0.11, 0.03, 0.0, 0.2), Samples(i * 0.15), 0.6f);
        Mix(b, Thump(0.12, MidiToHz(notes[i] - 12), MidiToHz(notes[i] - 14), 0.08, 0.05), Samples(i * 0.15),
            0.4f);
    }
    Edges(b, 0.002, 0.03);
    Normalise(b, 0.7f);
    return b;
}

/// Four bars at 150 beats a minute over C - Am - F - G: kick, clap, hats, bass and a plucked
/// arpeggio. Rendered into a ring so the loop point has no seam.
Buffer MakeMusic() {
    const double beat = 60.0 / 150.0;
    const int bars = 4, beatsPerBar = 4;
    const int beatLen = Samples(beat);
    Buffer b(static_cast<size_t>(beatLen) * bars * beatsPerBar);
    Noise rng(0x3051Cu);

    struct Chord {
        int bass;
        int tones[4];
    };
    const Chord chords[bars] = {
        {36, {72, 76, 79, 84}},  // C
        {33, {69, 72, 76, 81}},  // Am
        {29, {65, 69, 72, 77}},  // F
        {31, {67, 71, 74, 79}},  // G
    };
    const int arp[8] = {0, 1, 2, 1, 3, 2, 1, 2};

    const Buffer kick = Thump(0.3, 130, 45, 0.06, 0.11);
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chords[bar];
        for (int q = 0; q < beatsPerBar; ++q) {
            const int at = (bar * beatsPerBar + q) * beatLen;
            Mix(b, kick, at, 0.55f, true);
            if (q == 1 || q == 3) {
                Buffer clap = NoiseBurst(rng, 0.22, 1900, 1500, 1.1, 0.002, 0.06);
                Normalise(clap, 1.0f);
                Mix(b, clap, at, 0.28f, true);
            }
            // Bass: root on the beat, the octave on the off-beat.
            Mix(b, Pluck(MidiToHz(c.bass + 12), beat * 0.55, 0.12, 6, 3.0), at, 0.38f, true);
            Mix(b, Pluck(MidiToHz(c.bass + 24), beat * 0.45, 0.09, 6, 3.0), at + beatLen / 2, 0.26f, true);
            for (int e = 0; e < 2; ++e) {
                Buffer hat = NoiseBurst(rng, 0.05, 6000, 6000, 0.7, 0.0005, 0.012, true);
                Mix(b, hat, at + e * beatLen / 2 + beatLen / 4, 0.10f, true);
            }
        }
        for (int e = 0; e < 8; ++e) {
            const int at = bar * beatsPerBar * beatLen + e * beatLen / 2;
            Mix(b, Pluck(MidiToHz(c.tones[arp[e]]), beat * 1.2, 0.16, 8, 5.0), at, 0.16f, true);
        }
    }
    Normalise(b, 0.6f);
    return b;
}

// ---- output --------------------------------------------------------------------------------------

void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<uint16_t>(v >> 16));
}

std::vector<int16_t> ToPcm16(const Buffer& b) {
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

std::string Pcm16Wav(const std::vector<int16_t>& pcm) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string out;
    out += "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (int16_t v : pcm)
        Put16(out, static_cast<uint16_t>(v));
    return out;
}

// A 512-byte block holds 1017 samples (46 ms): a header every block keeps a damaged byte local.
constexpr int kAdpcmBlock = 512;

std::string AdpcmWav(const std::vector<int16_t>& pcm) {
    const std::vector<uint8_t> data = engine::EncodeImaAdpcm(pcm, 1, kAdpcmBlock);
    const int perBlock = engine::ImaAdpcmSamplesPerBlock(kAdpcmBlock, 1);
    const uint32_t dataBytes = static_cast<uint32_t>(data.size());
    std::string out;
    out += "RIFF";
    Put32(out, 4 + (8 + 20) + (8 + 4) + 8 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 20);
    Put16(out, 0x0011);  // IMA ADPCM
    Put16(out, 1);       // mono
    Put32(out, kRate);
    Put32(out, static_cast<uint32_t>(static_cast<long long>(kRate) * kAdpcmBlock / perBlock));
    Put16(out, kAdpcmBlock);
    Put16(out, 4);  // bits a sample
    Put16(out, 2);  // extra format bytes
    Put16(out, static_cast<uint16_t>(perBlock));
    out += "fact";
    Put32(out, 4);
    Put32(out, static_cast<uint32_t>(pcm.size()));
    out += "data";
    Put32(out, dataBytes);
    out.append(reinterpret_cast<const char*>(data.data()), data.size());
    return out;
}

/// Signal to noise of the ADPCM clip against the 16-bit one, in dB.
double SnrDb(const std::vector<int16_t>& pcm, const std::string& wav) {
    const std::vector<uint8_t> bytes(wav.begin(), wav.end());
    auto clip = engine::AudioClip::FromWav("check", bytes);
    if (!clip || clip->Samples().size() != pcm.size()) return -1;
    double signal = 0, noise = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double d = static_cast<double>(clip->Samples()[i]) - pcm[i];
        signal += static_cast<double>(pcm[i]) * pcm[i];
        noise += d * d;
    }
    return noise > 0 ? 10.0 * std::log10(signal / noise) : 99.0;
}

}  // namespace

int main(int argc, char** argv) {
    bool pcm16 = false;
    std::filesystem::path dir = "assets/Sound";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--pcm16")
            pcm16 = true;
        else
            dir = argv[i];
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "gen_sounds: cannot create %s: %s\n", dir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    struct Clip {
        const char* name;
        Buffer samples;
    };
    const Clip clips[] = {
        {"Throw", MakeThrow()},
        {"Slice", MakeSlice()},
        {"BrickWall", MakeCrash(0.75, 55, 0.16, 14, 0xB41Cu, false)},
        {"FinalWall", MakeCrash(1.4, 38, 0.32, 30, 0xF1A1u, true)},
        {"TargetHit", MakeTargetHit()},
        {"Win", MakeWin()},
        {"Lose", MakeLose()},
        {"Denied", MakeDenied()},
        {"Music", MakeMusic()},
    };
    int failures = 0;
    for (const Clip& c : clips) {
        const std::filesystem::path file = dir / (std::string(c.name) + ".wav");
        const std::vector<int16_t> pcm = ToPcm16(c.samples);
        const std::string wav = pcm16 ? Pcm16Wav(pcm) : AdpcmWav(pcm);
        if (!WriteFile(file, wav)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", file.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s  %.2f s  %zu bytes", file.string().c_str(), static_cast<double>(pcm.size()) / kRate,
                    wav.size());
        if (!pcm16)
            std::printf("  (16-bit: %zu bytes; signal to noise %.1f dB)", 44 + pcm.size() * 2,
                        SnrDb(pcm, wav));
        std::printf("\n");
    }
    return failures ? 1 : 0;
}
