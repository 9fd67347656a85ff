// The equipment window's messages for the whole game: the server's inventory refusals.
#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "src/game/hud_links.h"
#include "src/singletons/log.h"
#include "src/ui/hud/equipment_panel.h"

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

}  // namespace

std::string EquipmentPanel::refusal_key(std::string_view reason) {
    std::string upper(reason.substr(0, MAX_REASON_BYTES));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool known = std::find(KNOWN_REASONS.begin(), KNOWN_REASONS.end(), upper) != KNOWN_REASONS.end();
    return std::string(PREFIX) + (known ? upper : std::string("INVALID_MOVE"));
}

void EquipmentPanel::show_inventory_refusal(const std::string& reason) const {
    const std::string key = refusal_key(reason);
    const engine::SceneTree* tree = get_tree();
    engine::Node* root = tree ? tree->get_root() : nullptr;
    if (auto* hud = root ? dynamic_cast<HudLinks*>(root->get_node("Game/UI/HUD")) : nullptr) {
        hud->add_game_log_line(engine::tr(key), "warning");
        return;
    }
    if (Log* log = Log::get()) log->debug("ui", "inventory_rejected", {{"reason", reason.substr(0, MAX_REASON_BYTES)}});
}

}  // namespace game
