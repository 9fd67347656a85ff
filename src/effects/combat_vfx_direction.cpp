/*
 * Snaps a vector or a facing word to one of eight unit directions. Both lookups end in
 * OCTANT_VECTORS, whose diagonals have length √2, so a match is normalized on the way out.
 */
#include "src/effects/combat_vfx_direction.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace game {

using engine::Vector2;

namespace {

// An angle built exactly on a border lands a hair to either side of it in floating point.
constexpr double BORDER_TOLERANCE = 1e-6;

bool has_direction(Vector2 v) {
    // The finite checks matter because an infinite component would pass the length test.
    return std::isfinite(v.x) && std::isfinite(v.y) && v.length_squared() > CombatVFXDirection::MIN_LENGTH_SQUARED;
}

struct FacingWord {
    std::string_view word;
    int octant;
};
constexpr FacingWord FACING_WORDS[] = {
    {"e", 0},  {"east", 0},      {"right", 0},     {"se", 1}, {"southeast", 1}, {"downright", 1},
    {"s", 2},  {"south", 2},     {"down", 2},      {"sw", 3}, {"southwest", 3}, {"downleft", 3},
    {"w", 4},  {"west", 4},      {"left", 4},      {"nw", 5}, {"northwest", 5}, {"upleft", 5},
    {"n", 6},  {"north", 6},     {"up", 6},        {"ne", 7}, {"northeast", 7}, {"upright", 7},
};

}  // namespace

Vector2 CombatVFXDirection::from_delta(Vector2 delta, Vector2 fallback) {
    Vector2 taken = delta;
    if (!has_direction(taken)) taken = fallback;
    if (!has_direction(taken)) return OCTANT_VECTORS[0];
    const double steps = std::atan2(static_cast<double>(taken.y), static_cast<double>(taken.x)) / (std::numbers::pi / 4.0);
    // lround takes halves away from zero, and the tolerance pushes a value like 0.4999999 over the
    // border too: a delta at 22.5° gives octant 1.
    const long octant = std::lround(steps + std::copysign(BORDER_TOLERANCE, steps));
    // steps lies between -4 and 4, so negatives are wrapped: (1, -1) gives -1, then 7.
    return OCTANT_VECTORS[static_cast<std::size_t>(((octant % 8) + 8) % 8)].normalized();
}

Vector2 CombatVFXDirection::from_facing(std::string_view facing) {
    std::string word;
    for (char c : facing) {
        if (c == '_' || c == '-' || std::isspace(static_cast<unsigned char>(c))) continue;
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const FacingWord& entry : FACING_WORDS)
        if (entry.word == word) return OCTANT_VECTORS[static_cast<std::size_t>(entry.octant)].normalized();
    return {0, 0};
}

}  // namespace game
