/*
 * Builds the profiles of a crowd from one seeded generator. Outfit, colours and home are drawn bot
 * by bot, while names and lines are computed from the bot's index alone. Asking for more bots with
 * the same inputs therefore extends the crowd and leaves the earlier ones as they were; an extra
 * draw inside the loop would change those after it.
 */
#include "server/game/crowd_bots.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "server/world/world_map.h"

namespace lw {

namespace {

// 25 first names times 40 last names give the 1000 of MAX_BOTS; a shorter table would repeat names
// within a full crowd.
constexpr std::array<const char*, 25> FIRST = {"Ada",  "Bram", "Cyra", "Dario", "Edda", "Fenn", "Gwen", "Hale", "Ilse",
                                               "Joss", "Kira", "Lorn", "Mira", "Nils", "Odda", "Pell", "Quin", "Rhea",
                                               "Sven", "Tova", "Ulf",  "Vera", "Wim",  "Yara", "Zeno"};
constexpr std::array<const char*, 40> LAST = {
    "Ash",    "Birch",  "Brook", "Cole",  "Dale",  "Elm",   "Fenwick", "Frost", "Glen",  "Hart",
    "Heath",  "Holm",   "Ivy",   "Kell",  "Lark",  "Marsh", "Moss",    "Oak",   "Pike",  "Quarry",
    "Reed",   "Rook",   "Rowan", "Sage",  "Shaw",  "Stone", "Thorn",   "Vale",  "Wade",  "Wren",
    "Yew",    "Alder",  "Barrow", "Crane", "Drake", "Flint", "Gale",   "Hollow", "Loam", "Mead"};

// Bot n takes entries n * 5, n * 5 + 7 and n * 5 + 14, modulo 12: bot 0 gets 0, 7 and 2, bot 1
// gets 5, 0 and 7. As 7 and 12 share no factor, a bot's three lines differ.
constexpr std::array<const char*, 12> LINES = {
    "Anyone heading to the forest?", "Selling slime jelly, cheap!",  "Looking for a party to the caves.",
    "Nice weather for a walk.",      "Has anyone seen the elder?",   "Buying iron, good price.",
    "The wolves are restless today.", "Meet at the fountain later?", "Who is running the dungeon tonight?",
    "Careful in the hills.",          "Thanks for the help earlier!", "Does the merchant buy bones?"};

std::string colour(std::mt19937_64& random) {
    std::uniform_int_distribution<int> channel(40, 230);
    // Room for '#', six hex digits and the terminator; channels from 40 to 230 take two digits
    // each.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(random), channel(random), channel(random));
    return text;
}

}  // namespace

// First names run fastest: 27 gives first index 2 and last index 1, "Cyra Birch".
std::string CrowdBots::name(int n) {
    const int first = n % static_cast<int>(FIRST.size());
    const int last = (n / static_cast<int>(FIRST.size())) % static_cast<int>(LAST.size());
    return std::string(FIRST[static_cast<std::size_t>(first)]) + " " + LAST[static_cast<std::size_t>(last)];
}

std::vector<CompanionProfile> CrowdBots::profiles(int count, std::uint64_t seed, const WorldMap& map, Cell spawn,
                                                  const std::vector<std::string>& outfits) {
    std::vector<CompanionProfile> made;
    count = std::clamp(count, 0, MAX_BOTS);
    // With no outfits, size() - 1 below would wrap round to a huge index.
    if (count == 0 || outfits.empty()) return made;
    std::mt19937_64 random(seed ^ 0xC0FFEEull);
    std::uniform_int_distribution<int> offset(-HOME_RADIUS, HOME_RADIUS);
    std::uniform_int_distribution<std::size_t> outfit(0, outfits.size() - 1);
    for (int n = 0; n < count; ++n) {
        CompanionProfile p;
        p.name = name(n);
        p.outfit = {{"outfit_id", outfits[outfit(random)]},
                    {"head", colour(random)},
                    {"body", colour(random)},
                    {"legs", colour(random)},
                    {"feet", colour(random)}};
        const Cell wanted{spawn.x + offset(random), spawn.y + offset(random), spawn.z};
        p.home = map.nearest_walkable(wanted, HOME_RADIUS).value_or(spawn);
        p.wanders = true;
        // A few lines each, so the chat is not one voice repeating itself.
        for (int i = 0; i < 3; ++i) p.lines.push_back(LINES[(static_cast<std::size_t>(n) * 5 + i * 7) % LINES.size()]);
        made.push_back(std::move(p));
    }
    return made;
}

}  // namespace lw
