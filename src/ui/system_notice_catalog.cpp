/*
 * Holds the notice kinds and tone colours as constant tables, searched from the front by name.
 * Unknown names do not fail: lookup returns a shared fallback entry and tone_color the first tone.
 * Callers get references into these tables, which last as long as the program.
 */
#include "src/ui/system_notice_catalog.h"

#include <array>

namespace game {

namespace {

using S = NoticeKind::Sound;
constexpr double SHORT_HOLD = 1.1;

// The last two fields are the hold and the item parameter: {} means none, while 0 means the first
// parameter is an item id. The array size must equal the number of rows, since a spare row would
// have an empty kind and be found by lookup("").
const std::array<NoticeKind, 21> CATALOG = {{
    {"level_up", "gold", "star", S::SUCCESS, {}, {}},
    {"job_level_up", "gold", "certificate", S::SUCCESS, {}, {}},
    {"quest_completed", "quest", "scroll", S::SUCCESS, {}, {}},
    {"bestiary_entry", "info", "book-open", S::SUCCESS, {}, {}},
    {"rare_item", "rare", "gem", S::SUCCESS, {}, 0},
    {"low_health", "danger", "triangle-exclamation", S::WARNING, {}, {}},
    {"overweight", "quest", "weight-hanging", S::WARNING, {}, {}},
    {"guild_invite", "info", "shield-halved", S::NONE, {}, {}},
    {"friend_request", "info", "user-plus", S::NONE, {}, {}},
    {"exp_gained", "info", "arrow-trend-up", S::NONE, SHORT_HOLD, {}},
    {"item_dropped", "info", "sack-dollar", S::NONE, SHORT_HOLD, 0},
    {"missing_tool", "quest", "screwdriver-wrench", S::WARNING, {}, 0},
    {"fishing_too_far", "quest", "fish", S::WARNING, {}, {}},
    {"action_too_far", "quest", "person-walking", S::WARNING, {}, {}},
    {"chest_empty", "info", "box-open", S::NONE, {}, {}},
    {"chest_no_room", "quest", "box-open", S::WARNING, {}, {}},
    {"dungeon_time_up", "danger", "hourglass-end", S::WARNING, {}, {}},
    {"dungeon_rejoined", "info", "dungeon", S::NONE, {}, {}},
    {"gm_summoned", "info", "wand-magic-sparkles", S::NONE, {}, {}},
    {"gm_moved", "info", "wand-magic-sparkles", S::NONE, {}, {}},
    {"regen_aura", "heal", "fire", S::NONE, {}, {}},
}};

const NoticeKind FALLBACK{"", SystemNoticeCatalog::FALLBACK_TONE, SystemNoticeCatalog::FALLBACK_ICON, S::NONE, {}, {}};

struct Tone {
    std::string_view name;
    engine::Color color;
};
const std::array<Tone, 6> TONES = {{
    {"info", {0.42f, 0.71f, 0.98f}},
    {"gold", {0.91f, 0.769f, 0.373f}},
    {"quest", {0.98f, 0.68f, 0.25f}},
    {"rare", {0.68f, 0.45f, 0.98f}},
    {"danger", {0.92f, 0.31f, 0.31f}},
    {"heal", {0.36f, 0.78f, 0.45f}},
}};

}  // namespace

const NoticeKind& SystemNoticeCatalog::lookup(std::string_view kind) {
    for (const NoticeKind& entry : CATALOG)
        if (entry.kind == kind) return entry;
    return FALLBACK;
}

// Compares addresses, not contents, which works because lookup returns the one FALLBACK object
// itself.
bool SystemNoticeCatalog::contains(std::string_view kind) { return &lookup(kind) != &FALLBACK; }

engine::Color SystemNoticeCatalog::tone_color(std::string_view tone) {
    for (const Tone& entry : TONES)
        if (entry.name == tone) return entry.color;
    // "info" must stay the first row, as unknown tones take their colour from here.
    return TONES[0].color;
}

std::size_t SystemNoticeCatalog::size() { return CATALOG.size(); }
// Throws std::out_of_range for an index of size() or more.
const NoticeKind& SystemNoticeCatalog::at(std::size_t index) { return CATALOG.at(index); }

}  // namespace game
