#pragma once
// A small deterministic synthesiser for the packaged one-shot sounds: tones
// with pitch glides, filtered noise with a sweeping band, and envelopes, mixed
// into one mono buffer. The same recipe and seed always give the same samples.

#include <cstdint>
#include <vector>

namespace content::sounds {

inline constexpr int SAMPLE_RATE = 44100;

using Buffer = std::vector<float>;

// splitmix64: a seeded sequence that is the same on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : _state(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t _state;
};

// Linear attack, optional hold at full level, then exponential decay with
// time constant `decay` (seconds); silent after `length`.
struct Envelope {
    double attack = 0.001;
    double hold = 0.0;
    double decay = 0.05;
    [[nodiscard]] double at(double t) const;
};

enum class Wave { SINE, TRIANGLE, SQUARE_SOFT };

struct Tone {
    double start = 0.0;   // seconds into the buffer
    double length = 0.1;  // seconds
    double freq_from = 440.0;
    double freq_to = 440.0;  // exponential glide over the length
    double amp = 0.5;
    Envelope env;
    Wave wave = Wave::SINE;
};

// White noise through a two-pole band-pass whose centre glides from
// `centre_from` to `centre_to` (Hz); `q` sets how narrow the band is.
struct Noise {
    double start = 0.0;
    double length = 0.1;
    double centre_from = 1000.0;
    double centre_to = 1000.0;
    double q = 1.0;
    double amp = 0.5;
    Envelope env;
    // 0: steady; otherwise the noise comes in grains of about this many seconds
    // with random levels (rustle, gravel).
    double grain = 0.0;
};

void add_tone(Buffer& out, const Tone& tone);
void add_noise(Buffer& out, const Noise& noise, Rng& rng);

// Scales the buffer to the given peak and fades the last few milliseconds out,
// so no recording ends in a click.
void finish(Buffer& buffer, double peak);

// 16-bit samples, rounded and clamped.
[[nodiscard]] std::vector<std::int16_t> to_pcm16(const Buffer& buffer);

[[nodiscard]] inline std::size_t frames_for(double seconds) {
    return static_cast<std::size_t>(seconds * SAMPLE_RATE + 0.5);
}

}  // namespace content::sounds
