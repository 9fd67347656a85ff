// World sounds: punches, plate impacts, blade slices, cloth, footsteps and a drink.

#include "tools/content/sounds/sound_recipes.h"

#include <cmath>

namespace content::sounds {

namespace {

// Every recipe here ends up with its loudest sample at this level before the fade, so the amp
// values below only set the balance between layers of one sound, not its final loudness.
constexpr double PEAK = 0.85;

// Must be the last step of a recipe: a layer added afterwards would miss both the scaling and the
// closing fade. The buffer is taken by value so that recipes can move theirs in without a copy.
Buffer done(Buffer buffer) {
    finish(buffer, PEAK);
    return buffer;
}

// Gives each kind its own block of seeds, so punch_heavy variant 3 gets 2 * 1000003 + 3 = 2000009.
// Two recipes sharing a kind number would draw the same random values for the same variant.
std::uint64_t seed(std::uint64_t kind, int variant) { return kind * 1000003u + static_cast<std::uint64_t>(variant); }

// A body blow: a falling low sine for the weight, a short noise slap for the contact.
void add_thump(Buffer& out, Rng& rng, double low, double weight, double slap_centre, double slap_level,
               double length) {
    // The pitch falls from 2.2 to 0.8 times `low`: a `low` of 60 starts at 132 Hz and ends at 48
    // Hz.
    add_tone(out, {.start = 0.0, .length = length, .freq_from = low * 2.2, .freq_to = low * 0.8, .amp = 0.9,
                   .env = {.attack = 0.002, .decay = weight}});
    // The slap dies in about a third of the time of the body, 17.5 ms against 50 ms for a weight
    // of 0.05, so the low tone is left alone after the contact.
    add_noise(out, {.start = 0.0, .length = length * 0.6, .centre_from = slap_centre, .centre_to = slap_centre * 0.4,
                    .q = 0.8, .amp = slap_level, .env = {.attack = 0.001, .decay = weight * 0.35}},
              rng);
}

}  // namespace

Buffer punch_medium(int variant) {
    Rng rng(seed(1, variant));
    Buffer out;
    // The order of draws from rng is part of the sound. Adding, removing or swapping one changes
    // every value drawn after it, and so the samples of all variants.
    const double low = rng.range(52.0, 64.0);
    add_thump(out, rng, low, 0.05, rng.range(1600.0, 2200.0), 0.55, 0.26);
    return done(std::move(out));
}

Buffer punch_heavy(int variant) {
    Rng rng(seed(2, variant));
    Buffer out;
    const double low = rng.range(38.0, 46.0);
    add_thump(out, rng, low, 0.09, rng.range(1200.0, 1700.0), 0.75, 0.42);
    // The crack of a hard hit, on top.
    add_noise(out, {.start = 0.0, .length = 0.05, .centre_from = 3500.0, .centre_to = 2500.0, .q = 1.2, .amp = 0.5,
                    .env = {.attack = 0.0005, .decay = 0.008}},
              rng);
    return done(std::move(out));
}

Buffer plate_medium(int variant) {
    Rng rng(seed(3, variant));
    Buffer out;
    // Inharmonic partials of a struck plate, each ringing for its own time.
    const double scale = rng.range(0.9, 1.12);
    // Columns are frequency in Hz, level and decay in seconds. Higher partials are quieter and die
    // sooner, so the ring darkens as it fades.
    constexpr double PARTIALS[][3] = {
        {410.0, 0.55, 0.30}, {1130.0, 0.40, 0.22}, {1865.0, 0.30, 0.16}, {2710.0, 0.22, 0.11}, {3940.0, 0.14, 0.07}};
    for (const auto& p : PARTIALS) {
        // `scale` moves the whole plate up or down together, while the second draw shifts each
        // partial by up to 2% on its own, so the ratios between them also differ from one variant
        // to the next.
        const double freq = p[0] * scale * rng.range(0.98, 1.02);
        // The lowest partial decays over 0.30 s, so it is still near a tenth of its level when the
        // tone stops at 0.7 s. The fade in finish is what keeps that cut from being heard.
        add_tone(out, {.start = 0.0, .length = 0.7, .freq_from = freq, .freq_to = freq * 0.995, .amp = p[1],
                       .env = {.attack = 0.0008, .decay = p[2]}});
    }
    add_noise(out, {.start = 0.0, .length = 0.06, .centre_from = 5000.0, .centre_to = 3000.0, .q = 0.9, .amp = 0.6,
                    .env = {.attack = 0.0004, .decay = 0.01}},
              rng);
    add_tone(out, {.start = 0.0, .length = 0.15, .freq_from = 150.0, .freq_to = 80.0, .amp = 0.4,
                   .env = {.attack = 0.001, .decay = 0.03}});
    return done(std::move(out));
}

Buffer knife_slice(int variant) {
    Rng rng(seed(4, variant));
    Buffer out;
    // The swish through the air: a band of noise rising while it swells and fades.
    const double length = variant == 0 ? 0.26 : 0.32;
    // Attack and decay are shares of the length, so both variants keep the same shape. With 0.26 s
    // the swell peaks at 0.143 s and has dropped to about 8% at the end.
    add_noise(out, {.start = 0.0, .length = length, .centre_from = 900.0, .centre_to = variant == 0 ? 6500.0 : 5200.0,
                    .q = 2.2, .amp = 0.8, .env = {.attack = length * 0.55, .decay = length * 0.18}},
              rng);
    // The ring of the edge at the end.
    const double ring_at = length * 0.55;
    // The ring starts just as the swish peaks and outlasts it: for variant 0 it runs from 0.143 to
    // 0.393 s, which sets the length of the recording.
    for (double freq : {4100.0, 5300.0, 7050.0}) {
        const double f = freq * (variant == 0 ? 1.0 : 0.93);
        add_tone(out, {.start = ring_at, .length = 0.25, .freq_from = f, .freq_to = f, .amp = 0.12,
                       .env = {.attack = 0.004, .decay = 0.06}});
    }
    return done(std::move(out));
}

Buffer cloth(int variant) {
    Rng rng(seed(5, variant));
    Buffer out;
    const double length = rng.range(0.2, 0.3);
    // Initialisers in braces are evaluated left to right, so the two centre draws keep their order
    // on every compiler. As plain function arguments they would not.
    add_noise(out, {.start = 0.0, .length = length, .centre_from = rng.range(1400.0, 2200.0),
                    .centre_to = rng.range(700.0, 1100.0), .q = 0.9, .amp = 0.8,
                    .env = {.attack = length * 0.3, .decay = length * 0.25}, .grain = 0.012},
              rng);
    return done(std::move(out));
}

Buffer footstep(int variant) {
    Rng rng(seed(6, variant));
    Buffer out;
    // The heel's thud, then the crunch of the ground under the sole.
    const double low = rng.range(70.0, 95.0);
    add_tone(out, {.start = 0.0, .length = 0.09, .freq_from = low * 1.4, .freq_to = low * 0.8, .amp = 0.7,
                   .env = {.attack = 0.002, .decay = 0.022}});
    add_noise(out, {.start = 0.0, .length = 0.16, .centre_from = rng.range(900.0, 1400.0),
                    .centre_to = rng.range(500.0, 800.0), .q = 0.7, .amp = 0.7,
                    .env = {.attack = 0.002, .decay = 0.035}, .grain = 0.006},
              rng);
    // The late start is drawn between 25 and 40 ms, so this layer ends by 0.14 s, inside the 0.16
    // s of the crunch above, and every footstep has the same length.
    add_noise(out, {.start = rng.range(0.025, 0.04), .length = 0.1, .centre_from = 2400.0, .centre_to = 1800.0,
                    .q = 1.0, .amp = 0.25, .env = {.attack = 0.003, .decay = 0.02}, .grain = 0.004},
              rng);
    return done(std::move(out));
}

Buffer drink(int variant) {
    Rng rng(seed(7, variant));
    Buffer out;
    // Three gulps, each a rising bubble with a wet swallow under it.
    for (int i = 0; i < 3; ++i) {
        // The jitter must not push a start below zero, because frames_for converts to an unsigned
        // count. The first gulp starts at 0.03 s at the earliest.
        const double at = 0.05 + 0.33 * i + rng.range(-0.02, 0.02);
        const double from = rng.range(260.0, 320.0);
        add_tone(out, {.start = at, .length = 0.09, .freq_from = from, .freq_to = from * 2.3, .amp = 0.6,
                       .env = {.attack = 0.004, .decay = 0.03}});
        // A second, quieter bubble begins 10 ms after the first ends. With `from` at 300 the first
        // rises from 300 to 690 Hz and this one from 390 to 780 Hz.
        add_tone(out, {.start = at + 0.1, .length = 0.06, .freq_from = from * 1.3, .freq_to = from * 2.6, .amp = 0.3,
                       .env = {.attack = 0.003, .decay = 0.02}});
        // The last gulp starts by 0.73 s, so its noise is over by 0.95 s, before the breath at 1.0
        // s.
        add_noise(out, {.start = at, .length = 0.22, .centre_from = 700.0, .centre_to = 400.0, .q = 1.1, .amp = 0.35,
                        .env = {.attack = 0.02, .decay = 0.06}, .grain = 0.01},
                  rng);
    }
    // The breath out after drinking.
    add_noise(out, {.start = 1.0, .length = 0.3, .centre_from = 1800.0, .centre_to = 1200.0, .q = 0.6, .amp = 0.2,
                    .env = {.attack = 0.05, .decay = 0.08}},
              rng);
    return done(std::move(out));
}

}  // namespace content::sounds
