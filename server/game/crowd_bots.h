#pragma once
// The scripted crowd of `local-world --bots N`: N companions who wander about the market
// and now and then say a line in the global chat, so a player (and a benchmark) stands
// among a real crowd. Their names, looks, homes and lines come from the world's seed, so
// the same N gives the same crowd every start.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "server/game/companion.h"

namespace lw {

class WorldMap;

class CrowdBots {
public:
    static constexpr int MAX_BOTS = 1000;
    static constexpr int HOME_RADIUS = 12;  // cells around the spawn where homes are drawn

    // N wandering profiles (N clamped to 0..MAX_BOTS) around `spawn`, on walkable cells of
    // the map; `outfits` are the ids they may wear.
    [[nodiscard]] static std::vector<CompanionProfile> profiles(int count, std::uint64_t seed, const WorldMap& map,
                                                                Cell spawn, const std::vector<std::string>& outfits);
    // The n-th name (letters and a space, unique for n below MAX_BOTS).
    [[nodiscard]] static std::string name(int n);
};

}  // namespace lw
