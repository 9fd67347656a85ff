// The planner's actions: wave edits from the detail column, the monster palette and the
// picking of a monster to place, and the header's and footer's file and start steps.

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/SpriteFrames.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/PopupMenu.h"
#include "src/stores/monster_appearance_db.h"
#include "src/stores/outfit_colorizer.h"
#include "src/ui/hud/gm_event_tab.h"
#include "src/ui/overlays/gm_event_ghosts.h"
#include "src/ui/toast.h"

namespace game {

using engine::Value;

// Carries out what the planner's buttons ask for. Wave edits go to the plan and then through
// select(), which ends any placing and redraws; picking a monster hands the plan to the markers
// and starts placing for the selected wave. Steps that could lose work pass through _ask(), which
// parks them in _pending until the confirmation dialog answers. Starting checks the plan, then
// sends it to the server, whose replies come back through on_result() and on_state().
void GmEventTab::_toast_error(const std::string& key) {
    if (Toast* toast = Toast::get()) toast->error(engine::tr(key));
}

void GmEventTab::_stop_placing() {
    if (GMEventGhosts* markers = ghosts()) markers->stop_placing();
}

// --- wave edits ---

void GmEventTab::add_wave() {
    const int index = _plan->add_wave();
    // The add button is disabled at the limit, but the plan has the last word: a negative index
    // means no wave was added.
    if (index < 0) return _toast_error("GM_EVENT_ERR_TOO_MANY_WAVES");
    select(index);
}

void GmEventTab::move_selected(int step) {
    if (!_plan->valid_wave(_selected)) return;
    select(_plan->move_wave(_selected, step));
}

void GmEventTab::duplicate_selected() {
    if (!_plan->valid_wave(_selected)) return;
    const int copy = _plan->duplicate_wave(_selected);
    if (copy >= 0) select(copy);
}

void GmEventTab::delete_selected() {
    if (!_plan->valid_wave(_selected)) return;
    // Placing refers to a wave by index, so it ends before the indexes shift.
    _stop_placing();
    // Kept because a render set off by the removal may already have moved _selected.
    const int old = _selected;
    _plan->remove_wave(old);
    // Selects the wave that slid into the gap, or else the new last one. Of three waves, deleting
    // 1 selects 1 (the former 2), deleting 2 selects 1; deleting a sole wave gives -1.
    select(std::min(old, static_cast<int>(_plan->waves.size()) - 1));
}

void GmEventTab::remove_kind(const std::string& monster_id) {
    if (_plan->valid_wave(_selected)) _plan->remove_kind(_selected, monster_id);
}

void GmEventTab::goto_kind(const std::string& monster_id) {
    if (!_plan->valid_wave(_selected) || !_send) return;
    // Goes to the first placement of that kind in the wave's order; further ones are passed over.
    for (const GMEventPlacement& p : _plan->waves[static_cast<std::size_t>(_selected)].monsters)
        if (p.monster_id == monster_id) {
            _send("teleport", {{"map_id", _plan->map_id}, {"x", p.cell.x}, {"y", p.cell.y}, {"z", p.cell.z}});
            return;
        }
}

// --- palette ---

void GmEventTab::set_search(const std::string& text) {
    _search = text;
    // Just the palette is rebuilt, so the search field keeps its focus and cursor while the user
    // types.
    _render_palette();
}

std::vector<std::string> GmEventTab::palette_ids() const {
    std::vector<std::string> ids = gm_text::filtered(_monster_ids, _search, [](const std::string& id) { return display_name(id); });
    // The size check matters: resize() on 4 matches would add 6 empty ids. Of 37 matches the first
    // 10 are shown, and a narrower search reaches the rest.
    if (ids.size() > static_cast<std::size_t>(PALETTE_SIZE)) ids.resize(PALETTE_SIZE);
    return ids;
}

engine::TextureRef GmEventTab::icon(const std::string& monster_id) {
    if (const auto cached = _icons.find(monster_id); cached != _icons.end()) return cached->second;
    engine::TextureRef picture;
    MonsterAppearanceDB* looks = MonsterAppearanceDB::get();
    // Only a plain id names a picture; the cache is bounded by the capped monster list.
    if (looks && gm_text::plain_id(monster_id)) {
        const std::shared_ptr<engine::SpriteFrames> frames = looks->sprite_frames(monster_id);
        if (frames && frames->has_animation("idle_down") && frames->get_frame_count("idle_down") > 0) {
            const engine::TextureRef frame = frames->get_frame_texture("idle_down", 0);
            // Without a material there are no colours to apply, so empty tints are passed.
            const auto tints = looks->material(monster_id) ? looks->colors_of(monster_id) : OutfitColorizer::Tints{};
            engine::TextureRef still = frame ? OutfitColorizer::still_picture(frame, tints) : nullptr;
            // Falls back to the plain frame when no coloured still could be made.
            picture = still ? still : frame;
        }
    }
    // A null picture is stored too, so an id without one is not looked up again. With 4000 entries
    // the cache stops growing, and further pictures are returned without being kept.
    if (_icons.size() < MAX_MONSTER_IDS * 2) _icons.emplace(monster_id, picture);
    return picture;
}

void GmEventTab::pick_monster(const std::string& monster_id) {
    GMEventGhosts* markers = ghosts();
    if (!_plan->valid_wave(_selected) || !markers) return;
    // A plan's monsters share one map. With a monster placed on map 3, picking on map 5 is
    // refused; a plan with no monsters may begin on either.
    if (_plan->total_monsters() > 0 && _plan->map_id != current_map()) return _toast_error("GM_EVENT_ERR_OTHER_MAP");
    // Must come before begin_placing(), whose wave index has meaning only for the plan the markers
    // hold.
    _hand_plan_to_ghosts();
    markers->begin_placing(_selected, monster_id);
    // begin_placing() reports nothing, so this tells whether it took effect; the hint would
    // mislead otherwise.
    if (!markers->is_placing()) return;
    if (Toast* toast = Toast::get())
        toast->info(engine::TextFormat::format(engine::tr("GM_EVENT_PLACING_HINT"), Value::array({display_name(monster_id)})));
}

// --- files and start ---

void GmEventTab::_ask(const std::string& text, std::function<void()> then) {
    // One step can wait at a time: a new question replaces the earlier one.
    _pending = std::move(then);
    _confirm->set_title(engine::tr("GM_EVENT_CONFIRM_TITLE"));
    _confirm->set_text(text);
    _confirm->popup_centered();
}

void GmEventTab::save() {
    _plan->name = _name->get_text();
    if (gm_text::trimmed(_plan->name).empty()) return _toast_error("GM_EVENT_ERR_BAD_NAME");
    if (_plan->save_overwrites_other()) {
        const std::string file = GMEventPlan::file_name(_plan->name);
        return _ask(engine::TextFormat::format(engine::tr("GM_EVENT_OVERWRITE_ASK"), Value::array({file})), [this] { _write_file(); });
    }
    _write_file();
}

void GmEventTab::_write_file() {
    if (!_plan->save()) return _toast_error("GM_EVENT_SAVE_FAILED");
    if (Toast* toast = Toast::get())
        toast->success(engine::TextFormat::format(engine::tr("GM_EVENT_SAVED"), Value::array({gm_text::shown(_plan->name)})));
}

void GmEventTab::fill_load_menu() {
    engine::PopupMenu* menu = _load->get_popup();
    menu->clear();
    const std::vector<std::string> files = GMEventPlan::saved_files();
    for (const std::string& file : files) {
        // The count before adding is the new item's index, needed to attach its metadata.
        const int row = menu->get_item_count();
        // The label drops the name's last 5 characters, so a 12-character name shows 7; the
        // metadata keeps the full name for load_file().
        menu->add_item(gm_text::shown(file.substr(0, file.size() - 5)));
        menu->set_item_metadata(row, file);
    }
    if (files.empty()) {
        menu->add_item(engine::tr("GM_EVENT_NO_SAVED"));
        menu->set_item_disabled(0, true);
    }
}

void GmEventTab::load_file(const std::string& file) {
    // The file name is copied, since the step may run from the dialog after the caller's string is
    // gone.
    const auto load = [this, file] {
        _stop_placing();
        if (!_plan->load_saved(file)) return _toast_error("GM_EVENT_LOAD_FAILED");
        _name->set_text(_plan->name);
        select(_plan->waves.empty() ? -1 : 0);
        if (_plan->last_load_trimmed())
            if (Toast* toast = Toast::get()) toast->warn(engine::tr("GM_EVENT_LOAD_TRIMMED"));
    };
    if (_plan->modified()) return _ask(engine::tr("GM_EVENT_DISCARD_ASK"), load);
    load();
}

void GmEventTab::new_plan() {
    const auto fresh = [this] {
        _stop_placing();
        // Emptied in place, not replaced, so the markers' shared pointer and the changed link stay
        // good.
        _plan->clear();
        _name->set_text("");
        select(-1);
    };
    if (_plan->modified()) return _ask(engine::tr("GM_EVENT_DISCARD_ASK"), fresh);
    fresh();
}

void GmEventTab::start() {
    _plan->name = _name->get_text();
    // problem() gives the translation key of what is wrong, or an empty string.
    if (const std::string key = _plan->problem(); !key.empty()) return _toast_error(key);
    if (_plan->map_id != current_map()) return _toast_error("GM_EVENT_ERR_WRONG_MAP");
    _stop_placing();
    // _running is not set here; it changes when the server reports the event's phase to
    // on_state().
    if (_send) _send("event_start", {{"plan", _plan->to_wire()}});
}

}  // namespace game
