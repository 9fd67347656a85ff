// The equipment window's messages for the whole game: the server's inventory refusals,
// and its item inspect answers (the tooltips' details, and the line of a Look).
#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "src/entities/hud_links.h"
#include "src/stores/items_db.h"
#include "src/core/log.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/hud/hud_game_log.h"

namespace game {

namespace {

// The refusals with a text of their own; any other reason is shown as the generic invalid move.
constexpr std::array<std::string_view, 34> KNOWN_REASONS = {
    "INVALID_MOVE", "BAG_NOT_EMPTY", "SLOT_LOCKED", "TYPE_MISMATCH", "NO_WEAPON_SPACE", "INVALID_SOCKET_SOURCE",
    "INVALID_SOCKET_TARGET", "SOCKET_FULL", "SOCKET_TYPE_MISMATCH", "TOO_FAR", "DROP_BLOCKED", "PATH_BLOCKED",
    "TILE_FULL", "NOT_FOUND", "INVENTORY_FULL", "TOO_FAST", "TOO_HEAVY", "ITEM_LISTED", "ITEM_OFFERED",
    "DEPOT_CLOSED", "DEPOT_OUT_OF_RANGE", "DEPOT_FULL", "GUILD_STASH_CLOSED", "GUILD_STASH_BUSY",
    "GUILD_STASH_NO_PERMISSION", "GUILD_STASH_FULL", "GUILD_STASH_STALE", "GUILD_STASH_UNAVAILABLE", "RESERVED",
    "SPENT", "NOT_EQUIPPED", "CRAFT_CLOSED", "NO_ROOM", "BURNING"};

constexpr std::string_view PREFIX = "INVENTORY_ERR_";
constexpr std::size_t MAX_REASON_BYTES = 64;  // longer than any known reason; the rest is never looked at

namespace val = engine::val;
using engine::Value;

Value secondary(const char* text) { return {{"kind", "secondary"}, {"text", text}}; }

}  // namespace

std::string EquipmentPanel::refusal_key(std::string_view reason) {
    std::string upper(reason.substr(0, MAX_REASON_BYTES));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool known = std::find(KNOWN_REASONS.begin(), KNOWN_REASONS.end(), upper) != KNOWN_REASONS.end();
    return std::string(PREFIX) + (known ? upper : std::string("INVALID_MOVE"));
}

void EquipmentPanel::show_inventory_refusal(const std::string& reason) const {
    const std::string key = refusal_key(reason);
    if (HudLinks* hud = HudLinks::of_tree(get_tree())) {
        hud->add_game_log_line(engine::tr(key), "warning");
        return;
    }
    if (Log* log = Log::get()) log->debug("ui", "inventory_rejected", {{"reason", reason.substr(0, MAX_REASON_BYTES)}});
}

void EquipmentPanel::show_item_info(const Value& data) const {
    ItemsDB* items = ItemsDB::get();
    if (items) items->cache_item_info(data);
    if (val::get_string(data, "purpose") == "tooltip") return;
    HudLinks* hud = HudLinks::of_tree(get_tree());
    if (!hud) return;
    const std::string def = val::get_string(data, "def");
    const std::int64_t count = val::get_int(data, "count", 1);
    const std::string name = items ? items->get_display_name(def) : def;
    const std::string grade = items ? items->item_rarity(def, data) : "";
    // The name and count are runs of their own, so neither is read as a placeholder or markup.
    const Value replacements = {{"item", Value{{"kind", "item"}, {"text", name}, {"grade", grade}}},
                                {"count", Value{{"kind", "value"}, {"text", std::to_string(count)}}}};
    Value runs = HudGameLog::compose_game_log_runs(engine::tr(count > 1 ? "ITEM_INSPECT_SEE_STACK" : "ITEM_INSPECT_SEE"),
                                                   replacements);
    const Value rows = items ? items->item_stat_run_rows(data) : Value::array();
    if (rows.is_array() && !rows.empty()) {
        runs.push_back(secondary(" ("));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) runs.push_back(secondary(", "));
            if (rows[i].is_array())
                for (const Value& run : rows[i]) runs.push_back(run);
        }
        runs.push_back(secondary(")"));
    }
    hud->add_game_log_runs(runs, "info");
}

}  // namespace game
