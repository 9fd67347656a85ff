// Interface sounds: clicks, toggles, switches, ticks and the three state chimes.

#include "tools/content/sounds/sound_recipes.h"

namespace content::sounds {

namespace {

constexpr double PEAK = 0.8;

// One dry click: a band of noise and a very short pitched blip.
void add_click(Buffer& out, double at, double pitch, double level, Rng& rng) {
    // `pitch` scales the noise band and the blip together, so a click keeps its character when
    // moved up or down. Only this layer draws from rng.
    add_noise(out, {.start = at, .length = 0.025, .centre_from = 4200.0 * pitch, .centre_to = 3000.0 * pitch,
                    .q = 1.4, .amp = level, .env = {.attack = 0.0004, .decay = 0.0028}},
              rng);
    add_tone(out, {.start = at, .length = 0.03, .freq_from = 1900.0 * pitch, .freq_to = 1500.0 * pitch,
                   .amp = 0.6 * level, .env = {.attack = 0.0005, .decay = 0.006}});
}

// A soft bell note: a fundamental with two quieter overtones.
void add_chime(Buffer& out, double at, double freq, double length, double level, Wave wave = Wave::SINE) {
    // The fundamental decays over a third of the length and the overtones over a sixth and a
    // tenth, so the note starts bright and ends nearly pure. `wave` shapes the fundamental alone;
    // the overtones stay sines.
    const Envelope env{.attack = 0.006, .hold = 0.02, .decay = length / 3.0};
    add_tone(out, {.start = at, .length = length, .freq_from = freq, .freq_to = freq, .amp = level, .env = env,
                   .wave = wave});
    add_tone(out, {.start = at, .length = length, .freq_from = freq * 2.0, .freq_to = freq * 2.0, .amp = level * 0.3,
                   .env = {.attack = 0.004, .decay = length / 6.0}});
    add_tone(out, {.start = at, .length = length, .freq_from = freq * 3.0, .freq_to = freq * 3.0,
                   .amp = level * 0.12, .env = {.attack = 0.003, .decay = length / 10.0}});
}

Buffer done(Buffer buffer) {
    finish(buffer, PEAK);
    return buffer;
}

}  // namespace

Buffer click(int variant) {
    Rng rng(0xC11C0000u + static_cast<unsigned>(variant));
    Buffer out;
    // Variants 0, 1 and 2 get pitches 1.0, 1.07 and 1.14.
    add_click(out, 0.0, 1.0 + 0.07 * variant, 1.0, rng);
    // The click itself ends at 30 ms. The added silence makes the fade in finish fall on the
    // padding instead of on the click's own tail.
    out.resize(frames_for(0.045), 0.0f);
    return done(std::move(out));
}

Buffer toggle(int variant) {
    Rng rng(0x70661E00u + static_cast<unsigned>(variant));
    Buffer out;
    // The variants mirror each other: 0 goes from the low click to the high one, any other value
    // from high to low.
    const double first = variant == 0 ? 0.9 : 1.15;
    const double second = variant == 0 ? 1.15 : 0.9;
    add_click(out, 0.0, first, 1.0, rng);
    add_click(out, 0.045, second, 0.8, rng);
    // The second click ends at 75 ms, so this too leaves silence for the closing fade.
    out.resize(frames_for(0.09), 0.0f);
    return done(std::move(out));
}

Buffer switch_select(int variant) {
    Rng rng(0x5E1EC700u + static_cast<unsigned>(variant));
    Buffer out;
    const double base = variant == 0 ? 880.0 : 990.0;
    add_click(out, 0.0, 1.1, 0.5, rng);
    // Gliding to 1.5 times the base is a rise of a fifth, 880 to 1320 Hz for variant 0. The tone
    // enters 4 ms after the half-level click, so the click's onset is heard first.
    add_tone(out, {.start = 0.004, .length = 0.07, .freq_from = base, .freq_to = base * 1.5, .amp = 0.7,
                   .env = {.attack = 0.003, .hold = 0.01, .decay = 0.018}, .wave = Wave::TRIANGLE});
    return done(std::move(out));
}

Buffer tick(int variant) {
    Rng rng(0x71C40000u + static_cast<unsigned>(variant));
    Buffer out;
    const double freq = variant == 0 ? 2600.0 : 2900.0;
    add_tone(out, {.start = 0.0, .length = 0.018, .freq_from = freq, .freq_to = freq * 0.92, .amp = 0.8,
                   .env = {.attack = 0.0003, .decay = 0.003}});
    add_noise(out, {.start = 0.0, .length = 0.01, .centre_from = 6000.0, .centre_to = 5000.0, .q = 2.0, .amp = 0.4,
                    .env = {.attack = 0.0002, .decay = 0.0015}},
              rng);
    // The tone stops at 18 ms and the fade covers roughly the last 4 of 25 ms, so the tick keeps
    // its full level.
    out.resize(frames_for(0.025), 0.0f);
    return done(std::move(out));
}

Buffer confirmation(int variant) {
    Buffer out;
    // A rising major third, or a rising fifth.
    const double low = variant == 0 ? 659.3 : 784.0;
    const double high = variant == 0 ? 830.6 : 1174.7;
    add_chime(out, 0.0, low, 0.22, 0.6);
    // Enters while the first note still rings. The two are summed, and finish brings the mix back
    // to the peak.
    add_chime(out, 0.09, high, 0.32, 0.7);
    return done(std::move(out));
}

Buffer question(int variant) {
    Buffer out;
    // Two equal notes, the second a step up: a gentle "are you sure?".
    const double note = variant == 0 ? 587.3 : 523.3;
    add_chime(out, 0.0, note, 0.16, 0.6, Wave::TRIANGLE);
    // 1.122 is two equal-tempered semitones: 587.3 Hz is answered by about 659 Hz.
    add_chime(out, 0.13, note * 1.122, 0.26, 0.65, Wave::TRIANGLE);
    return done(std::move(out));
}

Buffer error_buzz(int variant) {
    Buffer out;
    // Two low, slightly falling buzzes.
    const double base = variant == 0 ? 196.0 : 174.6;
    for (int i = 0; i < 2; ++i) {
        // Each buzz lasts 0.11 s, so a 10 ms gap separates the two.
        const double at = 0.12 * i;
        add_tone(out, {.start = at, .length = 0.11, .freq_from = base, .freq_to = base * 0.94, .amp = 0.55,
                       .env = {.attack = 0.004, .hold = 0.05, .decay = 0.025}, .wave = Wave::SQUARE_SOFT});
        // A sine a fifth above the buzz. 1.41 is 1.5 * 0.94, so it falls in step with the base and
        // the interval holds throughout.
        add_tone(out, {.start = at, .length = 0.11, .freq_from = base * 1.5, .freq_to = base * 1.41, .amp = 0.2,
                       .env = {.attack = 0.004, .hold = 0.04, .decay = 0.02}});
    }
    return done(std::move(out));
}

}  // namespace content::sounds
