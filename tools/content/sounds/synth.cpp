/*
 * Builds sounds by adding layers into a float buffer and then levelling the result. add_tone and
 * add_noise each lengthen the buffer when needed and add onto what is there, so layers may overlap
 * and briefly exceed full scale. finish then scales the mix and fades its end, and to_pcm16
 * converts it to integers. All randomness comes from the caller's Rng, whose state moves on with
 * each draw, so the order of the noise layers affects the samples.
 */
#include "tools/content/sounds/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::sounds {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double FADE_OUT_SECONDS = 0.004;

double wave_value(Wave wave, double phase) {
    switch (wave) {
        case Wave::SINE: return std::sin(phase);
        case Wave::TRIANGLE: {
            const double x = phase / TWO_PI;  // 0..1
            // Runs from -1 at phase 0 through 0 at a quarter turn to 1 at the half turn and back.
            // Unlike the sines it does not start at zero, so it relies on the envelope's attack
            // for a soft start.
            return 4.0 * std::abs(x - std::floor(x + 0.5)) - 1.0;
        }
        // Dividing by tanh(3) brings the flattened peaks back to exactly 1.
        case Wave::SQUARE_SOFT: return std::tanh(3.0 * std::sin(phase)) / std::tanh(3.0);
    }
    return 0.0;
}

// Glides exponentially between two values over `progress` 0..1.
double glide(double from, double to, double progress) {
    // The power form needs both ends above zero; otherwise the glide is linear. Halfway from 100
    // to 400 the exponential glide gives 200, an equal musical step on either side.
    if (from <= 0.0 || to <= 0.0) return from + (to - from) * progress;
    return from * std::pow(to / from, progress);
}

// Two-pole band-pass (constant peak gain), coefficients recomputed as the centre moves.
class BandPass {
public:
    void tune(double centre, double q) {
        // The clamp keeps the centre between 20 and 19845 Hz, below half the sample rate, so alpha
        // stays positive and the filter stable. The sample history is left untouched, so retuning
        // in mid-sound does not restart the filter.
        const double w0 = TWO_PI * std::clamp(centre, 20.0, SAMPLE_RATE * 0.45) / SAMPLE_RATE;
        const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
        const double a0 = 1.0 + alpha;
        _b0 = alpha / a0;
        _b2 = -alpha / a0;
        _a1 = -2.0 * std::cos(w0) / a0;
        _a2 = (1.0 - alpha) / a0;
    }
    double run(double x) {
        const double y = _b0 * x + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return y;
    }

private:
    double _b0 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// Random levels joined by straight lines, one point every grain or so.
class GrainLevels {
public:
    // The first level is drawn into _to and advance moves it to _from, so the first segment starts
    // at a random level instead of zero.
    GrainLevels(double grain_seconds, Rng& rng) : _grain(grain_seconds), _rng(rng) {
        _to = next_level();
        advance();
    }
    // Frames must be asked for in rising order, since passed segments are not kept.
    double at(std::size_t frame) {
        while (frame >= _end) advance();
        const double span = static_cast<double>(_end - _begin);
        const double t = span > 0 ? static_cast<double>(frame - _begin) / span : 1.0;
        return _from + (_to - _from) * t;
    }

private:
    double next_level() { return _rng.uniform() < 0.25 ? _rng.range(0.0, 0.2) : _rng.range(0.3, 1.0); }
    void advance() {
        _from = _to;
        _to = next_level();
        _begin = _end;
        // At least one frame per segment, otherwise a tiny grain would leave _end in place and the
        // loop in `at` might never finish.
        _end = _begin + std::max<std::size_t>(1, frames_for(_grain * _rng.range(0.4, 1.6)));
    }
    double _grain;
    Rng& _rng;
    double _from = 0.0, _to = 0.0;
    std::size_t _begin = 0, _end = 0;
};

void ensure_length(Buffer& out, std::size_t frames) {
    if (out.size() < frames) out.resize(frames, 0.0f);
}

}  // namespace

std::uint64_t Rng::next() {
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd, so the
// result never reaches 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double Envelope::at(double t) const {
    if (t < 0.0) return 0.0;
    // A zero attack never gets to the division, because t is already known not to be below 0.
    if (t < attack) return t / attack;
    const double after = t - attack - hold;
    if (after <= 0.0) return 1.0;
    return std::exp(-after / std::max(decay, 1e-4));
}

void add_tone(Buffer& out, const Tone& tone) {
    const std::size_t first = frames_for(tone.start);
    const std::size_t count = frames_for(tone.length);
    ensure_length(out, first + count);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double progress = static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(count, 1));
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        out[first + i] += static_cast<float>(tone.amp * tone.env.at(t) * wave_value(tone.wave, phase));
        // Phase is accumulated step by step because the frequency changes; computing it from t and
        // the current frequency would bend the pitch wrongly.
        phase += TWO_PI * glide(tone.freq_from, tone.freq_to, progress) / SAMPLE_RATE;
        if (phase > TWO_PI) phase -= TWO_PI;
    }
}

void add_noise(Buffer& out, const Noise& noise, Rng& rng) {
    const std::size_t first = frames_for(noise.start);
    const std::size_t count = frames_for(noise.length);
    ensure_length(out, first + count);
    BandPass band;
    // Built even for steady noise, where its constructor still draws from rng. Skipping it would
    // shift the white noise that follows and change those sounds.
    GrainLevels grains(noise.grain > 0.0 ? noise.grain : 1.0, rng);
    constexpr std::size_t RETUNE_EVERY = 16;
    for (std::size_t i = 0; i < count; ++i) {
        // Retuning every 16 frames, about 0.36 ms, keeps the sweep smooth without the trigonometry
        // on each sample.
        if (i % RETUNE_EVERY == 0) {
            const double progress = static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(count, 1));
            band.tune(glide(noise.centre_from, noise.centre_to, progress), noise.q);
        }
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double white = rng.range(-1.0, 1.0);
        const double level = noise.grain > 0.0 ? grains.at(i) : 1.0;
        // The band-pass loses level as it narrows; the square root of q gives it back.
        out[first + i] += static_cast<float>(noise.amp * level * noise.env.at(t) * band.run(white) *
                                             std::sqrt(std::max(noise.q, 1.0)));
    }
}

void finish(Buffer& buffer, double peak) {
    float loudest = 0.0f;
    for (float s : buffer) loudest = std::max(loudest, std::abs(s));
    // A silent buffer is left as it is, which avoids dividing by zero.
    if (loudest > 0.0f) {
        const float scale = static_cast<float>(peak) / loudest;
        for (float& s : buffer) s *= scale;
    }
    // The fade covers 176 frames, or the whole buffer if that is shorter.
    const std::size_t fade = std::min(buffer.size(), frames_for(FADE_OUT_SECONDS));
    for (std::size_t i = 0; i < fade; ++i) {
        buffer[buffer.size() - fade + i] *= static_cast<float>(fade - i) / static_cast<float>(fade);
    }
}

std::vector<std::int16_t> to_pcm16(const Buffer& buffer) {
    std::vector<std::int16_t> pcm;
    pcm.reserve(buffer.size());
    for (float s : buffer) {
        // Rounds before the cast, which would otherwise cut towards zero. 0.85 becomes 27852, and
        // -1.0 becomes -32767.
        const double scaled = std::round(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        pcm.push_back(static_cast<std::int16_t>(scaled));
    }
    return pcm;
}

}  // namespace content::sounds
