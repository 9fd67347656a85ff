// The NPC window's travel page: the carrier's destinations as numbered rows and on the
// travel map, one selection for both, the price lines judged against the carried gold
// of the answer, and the journey asked for. The server decides whether it happens.
#include <algorithm>
#include <cctype>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/entities/entity_text.h"
#include "src/entities/hud_links.h"
#include "src/entities/npc_entity.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/travel_map.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_service_layout.h"
#include "src/ui/overlays/npc_service_style.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Refusals that have a message of their own; any other reason is shown with the INVALID text.
constexpr const char* KNOWN_TRAVEL_REFUSALS[] = {"NO_GOLD", "TOO_FAR", "NOT_FOUND", "INVALID"};

// An entity queued for deletion still exists for a while but already counts as gone here.
bool live(const NPCEntity* npc) { return npc && !npc->is_queued_for_deletion(); }

std::int64_t carried_gold() {
    const Global* global = Global::get();
    return global ? global->player_gold : 0;
}

// A negative price counts as 0, so it reads as free and never adds to what the player can afford.
std::int64_t price_of(const Value& dest) { return std::max<std::int64_t>(0, val::get_int(dest, "price")); }

}  // namespace

// "current" is read only when "is_current" is absent. A true flag settles the matter, but a false
// one does not: the place is still compared with the origin.
bool NPCDialog::_is_current_travel_destination(const Value& dest) const {
    if (val::has(dest, "is_current")) {
        if (val::get_bool(dest, "is_current")) return true;
    } else if (val::get_bool(dest, "current")) {
        return true;
    }
    // An origin without x or y, such as the empty object left by clearing, matches no destination
    // by place.
    if (!val::has(travel_origin, "x") || !val::has(travel_origin, "y")) return false;
    // All four values must agree; the same x and y on another level or another map is a different
    // place.
    for (const char* key : {"x", "y", "z", "map_id"})
        if (val::get_int(dest, key) != val::get_int(travel_origin, key)) return false;
    return true;
}

std::string NPCDialog::_travel_price_text(const Value& dest) const {
    if (_is_current_travel_destination(dest)) return engine::tr("NPC_TRAVEL_CURRENT");
    const std::int64_t price = price_of(dest);
    std::string text = price <= 0 ? engine::tr("NPC_TRAVEL_FREE")
                                  : engine::TextFormat::format(engine::tr("NPC_SERVICE_GOLD_AMOUNT"),
                                                               Value::array({NpcServiceStyle::amount(price)}));
    // The note follows the price instead of replacing it. With 50 gold a price of 80 gets the
    // note, while a price of exactly 50 does not.
    if (price > travel_available_gold) text += "  \u00b7  " + engine::tr("NPC_TRAVEL_UNAFFORDABLE");
    return text;
}

// The rule behind the travel button, tested again when it is pressed. The range check makes -1, no
// selection, a plain "no". A price equal to the gold still passes.
bool NPCDialog::_travel_selectable(int index) const {
    if (index < 0 || index >= static_cast<int>(travel_destinations.size())) return false;
    const Value& dest = travel_destinations[static_cast<std::size_t>(index)];
    return !_is_current_travel_destination(dest) && price_of(dest) <= travel_available_gold;
}

// Rows that no longer exist are left out, so a position in the result need not be the
// destination's index.
std::vector<engine::Button*> NPCDialog::travel_row_buttons() const {
    std::vector<engine::Button*> out;
    for (const auto& row : _travel_rows)
        if (engine::Button* b = row.get()) out.push_back(b);
    return out;
}

// Reads the destinations, the origin and the available gold, so all three must be set before the
// call. The new rows come up unpressed; callers follow with `_update_travel_selection` to bring
// the rows, the map and the button back into step.
void NPCDialog::_rebuild_travel_rows() {
    _travel_rows.clear();
    engine::VBoxContainer* list = travel_rows.get();
    if (list) {
        // The pointers are gathered first so that the removal does not depend on the child list
        // while it is being walked. Freeing is deferred, so the old rows are hidden at once and do
        // not show beside the new ones.
        std::vector<engine::Node*> old;
        for (const auto& child : list->children()) old.push_back(child.get());
        for (engine::Node* child : old) {
            if (auto* c = dynamic_cast<engine::Control*>(child)) c->hide();
            child->queue_free();
        }
        for (std::size_t i = 0; i < travel_destinations.size(); ++i) {
            const Value& dest = travel_destinations[i];
            auto* row = list->add_new<engine::Button>("Destination" + std::to_string(i));
            const std::string name = TravelMapPanel::destination_name(dest);
            const std::string price = _travel_price_text(dest);
            row->set_h_size_flags(SIZE_EXPAND_FILL);
            row->set_text_alignment(engine::HorizontalAlignment::LEFT);
            row->set_custom_minimum_size({0.0f, 52.0f});
            row->set_tooltip_text(name);
            NpcServiceStyle::destination_row(row, static_cast<int>(i + 1), name, price,
                                             price_of(dest) <= travel_available_gold);
            row->set_text(std::to_string(i + 1) + ".  " + name + "\n     " + price);
            row->set_clip_text(true);  // the plain text never widens the list
            // The callbacks carry the zero-based index, while the row shows i + 1: the row
            // numbered 3 selects destination 2.
            const int index = static_cast<int>(i);
            row->pressed.connect(list, [this, index] { _on_travel_destination_selected(index); });
            row->mouse_entered.connect(list, [this, index] {
                if (TravelMapPanel* map = travel_map.get()) map->set_hovered_index(index);
            });
            // -1 tells the map that no destination is hovered.
            row->mouse_exited.connect(list, [this] {
                if (TravelMapPanel* map = travel_map.get()) map->set_hovered_index(-1);
            });
            _travel_rows.emplace_back(row);
        }
    }
    // Stands outside the list check, so the note is kept right even when there is no list to fill.
    if (engine::Label* empty = travel_empty.get()) empty->set_visible(travel_destinations.empty());
}

// Carries the one selected index to everything that shows it: the button, the map, the rows, the
// summary and the label. Call it after any change to the index, the destinations or the gold.
void NPCDialog::_update_travel_selection() {
    const bool valid = selected_travel_index >= 0 && selected_travel_index < static_cast<int>(travel_destinations.size());
    // `valid` only means that the index is in range. A destination that is too dear or is the
    // current place can be selected and looked at, but the button stays disabled for it.
    if (engine::Button* go = travel_button.get()) go->set_disabled(!_travel_selectable(selected_travel_index));
    if (TravelMapPanel* map = travel_map.get()) map->set_selected_index(selected_travel_index);
    // Pressed states are set without a signal, so marking the rows is not taken for the player
    // choosing one.
    for (std::size_t i = 0; i < _travel_rows.size(); ++i)
        if (engine::Button* row = _travel_rows[i].get()) row->set_pressed_no_signal(static_cast<int>(i) == selected_travel_index);
    // Gives the reference below something to bind to when nothing is selected; its contents are
    // never read, as each use of `dest` depends on `valid`.
    const Value empty = Value::object();
    const Value& dest = valid ? travel_destinations[static_cast<std::size_t>(selected_travel_index)] : empty;
    if (_layout) _layout->update_journey_summary(valid, valid ? _travel_price_text(dest) : "");
    if (engine::Label* label = travel_selection.get()) {
        std::string text = engine::tr("NPC_TRAVEL_CHOOSE");
        // Being the current place is tested before the price, so standing at a costly destination
        // does not read as unaffordable.
        if (valid)
            text = _is_current_travel_destination(dest)     ? engine::tr("NPC_TRAVEL_CURRENT")
                   : price_of(dest) > travel_available_gold ? engine::tr("NPC_TRAVEL_UNAFFORDABLE")
                                                            : TravelMapPanel::destination_name(dest);
        label->set_text(text);
    }
}

void NPCDialog::_on_travel_destination_selected(int index) {
    // An index out of range leaves the earlier selection in place rather than clearing it.
    if (index < 0 || index >= static_cast<int>(travel_destinations.size())) return;
    selected_travel_index = index;
    _update_travel_selection();
}

void NPCDialog::_on_travel_destination_hovered(int index) {
    if (TravelMapPanel* map = travel_map.get()) map->set_hovered_index(index);
}

void NPCDialog::_clear_travel_destinations() {
    travel_destinations = Value::array();
    travel_origin = Value::object();
    selected_travel_index = -1;
    travel_available_gold = carried_gold();
    // Must be read before the rebuild, which turns the note on because the list is empty by then.
    const bool shown_empty = travel_empty.get() && travel_empty.get()->is_visible();
    _rebuild_travel_rows();
    // Clearing leaves the note as the last answer set it.
    if (engine::Label* empty = travel_empty.get()) empty->set_visible(shown_empty);
    if (TravelMapPanel* map = travel_map.get()) map->set_destinations(Value::array(), Value::object());
    _update_travel_selection();
}

// Ignores an answer when the window is hidden, the NPC is gone or the answer names another NPC, so
// a late reply cannot replace the present list.
void NPCDialog::_on_npc_travel_response(const Value& data) {
    NPCEntity* npc = _current_npc.get();
    if (!is_visible() || !live(npc) || val::get_int(data, "npc_id") != npc->npc_external_id) return;
    travel_destinations = Value::array();
    for (const Value& dest : val::get_array(data, "destinations")) {
        // The limit counts the entries kept; those that are not objects are skipped without using
        // up a place.
        if (travel_destinations.size() >= MAX_DESTINATIONS) break;
        if (dest.is_object()) travel_destinations.push_back(dest);
    }
    const Value& origin = val::get(data, "origin");
    if (origin.is_object()) {
        travel_origin = origin;
    } else {
        // Without an origin in the answer, the journey starts from the NPC's own cell and level,
        // on the map the player data names, or map 0 without a session.
        const engine::Vector2i cell = npc->target_grid;
        std::int64_t map_id = 0;
        if (GameSessionServiceNew* session = GameSessionServiceNew::get())
            map_id = val::get_int(session->get_player_data(), "map_id");
        travel_origin = Value{{"x", cell.x}, {"y", cell.y}, {"z", npc->current_z}, {"map_id", map_id}};
    }
    // The gold in the answer is preferred, so prices are judged by the amount the server gave; the
    // local figure only fills in when it is absent.
    travel_available_gold = val::has(data, "gold") ? val::get_int(data, "gold") : carried_gold();
    // The old index pointed into the previous list and could mean another destination in this one.
    selected_travel_index = -1;
    _rebuild_travel_rows();
    if (TravelMapPanel* map = travel_map.get()) map->set_destinations(travel_destinations, travel_origin);
    _update_travel_selection();
}

void NPCDialog::_on_travel_pressed() {
    NPCEntity* npc = _current_npc.get();
    if (!live(npc) || !_travel_selectable(selected_travel_index)) return;
    const std::string id = val::get_string(travel_destinations[static_cast<std::size_t>(selected_travel_index)], "id");
    if (id.empty()) return;
    travel_requested.emit(npc->npc_external_id, id);
    // Noted before the request is sent, so that the result can be matched to this NPC however soon
    // it comes.
    _travel_asked_npc = npc->npc_external_id;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) (void)ws->send_npc_travel_to(npc->npc_external_id, id);
}

void NPCDialog::_on_npc_travel_result(const Value& data) {
    if (val::get_bool(data, "ok")) {
        // A late answer closes only the window still open for the carrier that was asked.
        NPCEntity* npc = _current_npc.get();
        if (is_visible() && live(npc) && npc->npc_external_id == _travel_asked_npc) _on_close_pressed();
        // 0 marks that no journey is awaiting its answer.
        _travel_asked_npc = 0;
        return;
    }
    const std::string reason = val::has(data, "reason") ? val::get_string(data, "reason") : "invalid";
    // A reason longer than 32 characters becomes empty and so ends as INVALID. "no_gold" becomes
    // "NO_GOLD" and gives the key "NPC_TRAVEL_ERR_NO_GOLD".
    std::string code = reason.size() <= 32 ? reason : std::string();
    // The character is taken as unsigned because `std::toupper` is undefined for negative values
    // other than EOF.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool known = std::find_if(std::begin(KNOWN_TRAVEL_REFUSALS), std::end(KNOWN_TRAVEL_REFUSALS),
                                    [&](const char* k) { return code == k; }) != std::end(KNOWN_TRAVEL_REFUSALS);
    const std::string key = "NPC_TRAVEL_ERR_" + (known ? code : std::string("INVALID"));
    // The player sees the translated message in the game log; only when there is no HUD does the
    // reason go to the debug log instead.
    if (HudLinks* hud = HudLinks::of_tree(get_tree())) {
        hud->add_game_log_line(engine::tr(key), "warning");
        return;
    }
    if (Log* log = Log::get()) log->debug("ui", "npc_travel_rejected", {{"reason", EntityText::plain(reason)}});
}

}  // namespace game
