// The overhead bars: the HP bar's scale with the shield segment and the damage
// ghost, the mana row, energy, and the progress channels of casts and actions.

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Tween.h"
#include "engine/ui/TextureProgressBar.h"
#include "src/entities/entity.h"
#include "src/systems/world_ui.h"

namespace game {

namespace val = engine::val;

namespace {

// Leaves only the text between the outer blanks: "  cast\n" has first 2 and last 5, so four
// characters are kept. Blank text gives "", and past that check the last search must find
// something.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Signed, so a start time set back before the clock's zero still works: at 1000 ms, a channel 3000
// ms in starts at -2000.
std::int64_t now_ms() { return static_cast<std::int64_t>(engine::Clock::ticks_msec()); }

}  // namespace

// --- HP, shield and ghost ---

void WorldUI::_refresh_hp_shield_scale(EntityUIRecord& ui) {
    // The HP, shield and ghost bars share one maximum, so equal amounts have equal length. With 80
    // HP, 50 shield and a maximum of 100, the scale is 130: the HP bar shows 80 of 130 and the
    // shield bar, valued at HP plus shield, is full.
    engine::TextureProgressBar* hp = ui.hp.get();
    const double m = ui.true_max_hp, c = ui.cur_hp, s = std::max(0.0, ui.shield_value);
    const double total = c + s;
    const double g = ui.ghost_active ? ui.ghost_value.value_or(total) : total;
    // The tiny floor keeps the range above zero when HP, shield and maximum are all zero.
    const double k = std::max({m, total, g, 1e-9});
    // A shield bar is created only once there is shield to show; with none, an existing bar is
    // still rescaled and then hidden.
    engine::TextureProgressBar* shield = s > 0 ? _shield_part(ui) : ui.shield.get();
    for (engine::TextureProgressBar* bar : {hp, ui.hp_ghost.get(), shield}) {
        if (!bar) continue;
        bar->set_min(0);
        bar->set_max(k);
    }
    if (hp) hp->set_value(c);
    if (shield) {
        shield->set_value(total);
        const engine::Control* display = ui.instance.get();
        shield->set_visible(s > 0 && (!display || display->is_visible()));
    }
    if (engine::TextureProgressBar* ghost = ui.hp_ghost.get()) ghost->set_value(g);
}

// Every HP and shield change ends here. The old total must be read before the fields are
// overwritten. A ghost follows a drop in HP plus shield, so damage taken by the shield alone
// counts too, while a rise only rescales and leaves a running ghost to finish.
void WorldUI::_set_vitals(EntityUIRecord& ui, double hp, double max_hp, double shield, bool allow_ghost) {
    const double old_total = ui.cur_hp + ui.shield_value;
    ui.cur_hp = hp;
    ui.true_max_hp = max_hp;
    ui.shield_value = std::max(0.0, shield);
    const double new_total = hp + ui.shield_value;
    if (allow_ghost && new_total < old_total) _show_ghost(ui, old_total, new_total);
    else _refresh_hp_shield_scale(ui);
}

void WorldUI::_show_ghost(EntityUIRecord& ui, double old_total, double new_total) {
    // A hit during a running ghost continues from the higher mark: with the ghost at 90 and the
    // total falling from 80 to 60, it holds at 90 again and then drains to 60.
    const double start = ui.ghost_active ? std::max(ui.ghost_value.value_or(old_total), old_total) : old_total;
    ui.ghost_active = true;
    ui.ghost_value = start;
    _refresh_hp_shield_scale(ui);
    // Killed before a new one starts, or the old tween would keep writing ghost_value and clear
    // ghost_active in the middle of the new ghost.
    if (ui.ghost_tween) ui.ghost_tween->kill();
    engine::TextureProgressBar* ghost = ui.hp_ghost.get();
    if (!ghost || !ghost->is_inside_tree()) return;
    // Tied to the ghost bar: it ends when the bar is freed, so the record it writes still exists.
    EntityUIRecord* record = &ui;
    auto tween = engine::Tween::create(ghost);
    tween->tween_interval(GHOST_HOLD_S);
    tween->tween_method<double>(
        [this, record](double v) {
            record->ghost_value = v;
            // The whole scale is refreshed at each step, because the ghost can be its largest
            // value and the other bars must widen as it drains.
            _refresh_hp_shield_scale(*record);
        },
        start, new_total, GHOST_DRAIN_TIME);
    tween->tween_callback([this, record] {
        // With the flag off, the ghost bar falls back to the current total, which may have changed
        // since the drain began.
        record->ghost_active = false;
        _refresh_hp_shield_scale(*record);
    });
    ui.ghost_tween = tween;
}

void WorldUI::update_entity_hp(Entity* entity, double current_hp, double max_hp, bool silent) {
    if (EntityUIRecord* ui = _find(entity)) _set_vitals(*ui, current_hp, max_hp, ui->shield_value, !silent);
}

// A field missing from the delta keeps its recorded value, so a delta with only hp leaves the
// maximum alone; one with neither changes nothing.
void WorldUI::apply_entity_hp_delta(Entity* entity, const Value& delta, bool silent) {
    EntityUIRecord* ui = _find(entity);
    if (!ui || (!val::has(delta, "hp") && !val::has(delta, "max_hp"))) return;
    const double hp = val::has(delta, "hp") ? val::get_float(delta, "hp") : ui->cur_hp;
    const double max_hp = val::has(delta, "max_hp") ? val::get_float(delta, "max_hp") : ui->true_max_hp;
    _set_vitals(*ui, hp, max_hp, ui->shield_value, !silent);
}

void WorldUI::update_entity_shield(Entity* entity, double shield, bool silent) {
    if (EntityUIRecord* ui = _find(entity)) _set_vitals(*ui, ui->cur_hp, ui->true_max_hp, shield, !silent);
}

// --- mana and energy ---

void WorldUI::_empty_mana(EntityUIRecord& ui) {
    // Clearing the flag hands the mana row over to progress display. The picture is reset as well,
    // since a cast may have swapped in its own.
    ui.mana_known = false;
    engine::TextureProgressBar* mana = ui.mana.get();
    if (!mana) return;
    mana->set_progress_texture(bar_picture("ManaBarFull.png"));
    mana->set_min(0);
    mana->set_max(1);
    mana->set_value(0);
}

// Decides which row shows progress: the mana row while no mana is known for the entity, otherwise
// the action row. Changing mana_known during an action therefore moves the bar, and the callers
// redraw it.
bool WorldUI::_progress_in_mana_row(const EntityUIRecord& ui) { return ui.mana.get() && !ui.mana_known; }

void WorldUI::update_entity_mana(Entity* entity, double current_mana, double max_mana) {
    EntityUIRecord* ui = _find(entity);
    engine::TextureProgressBar* mana = ui ? ui->mana.get() : nullptr;
    if (!mana) return;
    const bool moves = _active_actions.contains(entity->get_instance_id()) && !ui->mana_known;
    // Must run before mana_known is set, because it empties the mana row only while that row still
    // counts as the progress row.
    if (moves) _set_progress_bar_hidden(*ui);  // the mana row stops showing the cast
    ui->mana_known = true;
    mana->set_progress_texture(bar_picture("ManaBarFull.png"));
    mana->set_min(0);
    mana->set_max(std::max(max_mana, 1e-9));
    mana->set_value(current_mana);
    // Redraws a running action at once in the action row, at its place by the clock: 500 ms into
    // 2000 ms gives 0.25.
    if (auto it = _active_actions.find(entity->get_instance_id()); it != _active_actions.end())
        _draw_progress(*ui, std::clamp(static_cast<double>(now_ms() - it->second.start_time) / it->second.duration, 0.0, 1.0));
}

void WorldUI::apply_entity_mana_delta(Entity* entity, const Value& delta) {
    EntityUIRecord* ui = _find(entity);
    engine::TextureProgressBar* mana = ui ? ui->mana.get() : nullptr;
    if (!mana || (!val::has(delta, "mana") && !val::has(delta, "max_mana"))) return;
    update_entity_mana(entity, val::has(delta, "mana") ? val::get_float(delta, "mana") : mana->get_value(),
                       val::has(delta, "max_mana") ? val::get_float(delta, "max_mana") : mana->get_max());
}

void WorldUI::clear_entity_mana(Entity* entity) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;
    _empty_mana(*ui);
    // With the mana row now free, a running action moves into it, and _draw_progress hides the
    // action bar it leaves.
    if (auto it = _active_actions.find(entity->get_instance_id()); it != _active_actions.end())
        _draw_progress(*ui, std::clamp(static_cast<double>(now_ms() - it->second.start_time) / it->second.duration, 0.0, 1.0));
}

void WorldUI::update_entity_energy(Entity* entity, double energy) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;
    // Stored as a fraction, so 40 becomes 0.4 and anything above 100 becomes 1. It is kept even
    // while an action holds the row, ready to be drawn when the action ends.
    ui->energy = std::clamp(energy / ENERGY_FULL, 0.0, 1.0);
    _render_energy(entity, *ui);
}

void WorldUI::_render_energy(const Entity* entity, EntityUIRecord& ui) {
    // Progress has priority over energy. Without it, full or unset energy hides the bar, and a bar
    // is created only when energy is below full.
    if (_active_actions.contains(entity->get_instance_id())) return;
    const double energy = ui.energy.value_or(1.0);
    engine::TextureProgressBar* action = energy < 1.0 ? _action_part(ui) : ui.action_bar.get();
    if (!action) return;
    const engine::Control* display = ui.instance.get();
    action->set_visible(energy < 1.0 && (!display || display->is_visible()));
    action->set_min(0);
    action->set_max(1);
    action->set_value(energy);
}

bool WorldUI::_action_row_wanted(const Entity* entity, const EntityUIRecord& ui) const {
    // Progress in the mana row leaves the action row unwanted even when energy is low, matching
    // _draw_progress, which hides the action bar in that case.
    if (_active_actions.contains(entity->get_instance_id())) return !_progress_in_mana_row(ui);
    return ui.energy.value_or(1.0) < 1.0;
}

// --- progress channels ---

void WorldUI::_draw_progress(EntityUIRecord& ui, double ratio) {
    engine::TextureProgressBar* bar = nullptr;
    const engine::Control* display = ui.instance.get();
    const bool shown = !display || display->is_visible();
    if (_progress_in_mana_row(ui)) {
        if (engine::TextureProgressBar* action = ui.action_bar.get()) action->hide();
        bar = ui.mana.get();
        bar->set_progress_texture(bar_picture("ManaBarCast.png"));
    } else {
        bar = _action_part(ui);
        if (bar) bar->set_visible(shown);
    }
    if (!bar) return;
    bar->set_min(0);
    bar->set_max(1);
    bar->set_value(ratio);
}

// Starts or replaces the owner's channel and gives it the bar, while other owners' channels run on
// behind it. A duration of 4 s with 1 s remaining sets the start 3000 ms back and draws 0.75; a
// negative remaining means the full duration.
void WorldUI::show_progress_bar(Entity* entity, double duration, double remaining, const std::string& owner_token) {
    EntityUIRecord* ui = _find(entity);
    if (!ui || !ui->instance.get()) return;
    // At least 1 ms, since the progress ratios divide by it.
    const double duration_ms = std::max(duration * 1000.0, 1.0);
    // The upper bound is held at zero or more because std::clamp needs its bounds in order.
    const double left = remaining < 0.0 ? duration : std::clamp(remaining, 0.0, std::max(duration, 0.0));
    const double elapsed_ms = std::max(duration - left, 0.0) * 1000.0;
    std::string owner = trimmed(owner_token);
    if (owner.empty()) owner = LEGACY_PROGRESS_OWNER;
    ProgressChannel channel;
    channel.start_time = now_ms() - static_cast<std::int64_t>(std::llround(elapsed_ms));
    channel.duration = duration_ms;
    channel.owner = owner;
    channel.sequence = ++_progress_sequence;
    _channels[entity->get_instance_id()][owner] = channel;
    _active_actions[entity->get_instance_id()] = channel;
    _draw_progress(*ui, std::clamp(elapsed_ms / duration_ms, 0.0, 1.0));
}

// A blank owner drops all the entity's channels. A named one drops only its own, and the bar
// changes only if that channel was the one drawn.
void WorldUI::hide_progress_bar(Entity* entity, const std::string& owner_token) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;
    const engine::InstanceId id = entity->get_instance_id();
    const std::string owner = trimmed(owner_token);
    if (owner.empty()) {
        _forget_progress(entity);
        _set_progress_bar_hidden(*ui);
        return;
    }
    auto held = _channels.find(id);
    if (held == _channels.end() || !held->second.contains(owner)) return;
    held->second.erase(owner);
    auto drawn = _active_actions.find(id);
    if (drawn == _active_actions.end() || drawn->second.owner != owner) return;
    // The newest live channel left takes the bar; expired ones are dropped on the way.
    const std::int64_t now = now_ms();
    // Stays valid during the loop, since erasing from a std::map leaves pointers to other entries
    // intact. The map is sorted by owner name, so the newest channel has to be found by sequence.
    const ProgressChannel* next = nullptr;
    for (auto it = held->second.begin(); it != held->second.end();) {
        if (static_cast<double>(now - it->second.start_time) >= it->second.duration) {
            it = held->second.erase(it);
            continue;
        }
        if (!next || it->second.sequence > next->sequence) next = &it->second;
        ++it;
    }
    if (!next) {
        // Forgotten first, because _render_energy does nothing while an action is still registered
        // and low energy would not return to the row.
        _forget_progress(entity);
        _set_progress_bar_hidden(*ui);
        return;
    }
    drawn->second = *next;
    _draw_progress(*ui, std::clamp(static_cast<double>(now - next->start_time) / next->duration, 0.0, 1.0));
}

void WorldUI::_set_progress_bar_hidden(EntityUIRecord& ui) {
    if (engine::TextureProgressBar* action = ui.action_bar.get()) action->hide();
    if (_progress_in_mana_row(ui)) _empty_mana(ui);
    // The record is matched by address to find its entity, which _render_energy needs to check for
    // an active action.
    for (const auto& [id, held] : _records)
        if (held.record.get() == &ui)
            if (const Entity* entity = held.entity.get()) _render_energy(entity, ui);
}

void WorldUI::_forget_progress(const Entity* entity) {
    _channels.erase(entity->get_instance_id());
    _active_actions.erase(entity->get_instance_id());
}

// Progress is computed from the clock, not summed from frame times. A channel that runs out while
// its bar is hidden stays registered until the bar is visible again or something else removes it.
void WorldUI::_advance_progress(Entity* entity, EntityUIRecord& ui) {
    auto drawn = _active_actions.find(entity->get_instance_id());
    if (drawn == _active_actions.end()) return;
    engine::TextureProgressBar* bar = _progress_in_mana_row(ui) ? ui.mana.get() : ui.action_bar.get();
    if (!bar || !bar->is_visible_in_tree()) return;  // a hidden channel runs on by the clock
    const double ratio =
        std::clamp(static_cast<double>(now_ms() - drawn->second.start_time) / drawn->second.duration, 0.0, 1.0);
    bar->set_value(ratio);
    if (ratio >= 1.0) {
        const std::string owner = drawn->second.owner;
        // Ends only the finished owner's channel, so another one still running can take over the
        // bar.
        hide_progress_bar(entity, owner);
    }
}

std::string WorldUI::active_progress_bar_owner(const Entity* entity) const {
    if (!entity) return "";
    auto it = _active_actions.find(entity->get_instance_id());
    return it == _active_actions.end() ? "" : it->second.owner;
}

// Also true for a channel waiting behind the drawn one. A blank owner gives false here, whereas
// hide_progress_bar takes it to mean every channel.
bool WorldUI::has_progress_bar_owner(const Entity* entity, const std::string& owner_token) const {
    const std::string owner = trimmed(owner_token);
    if (!entity || owner.empty()) return false;
    auto it = _channels.find(entity->get_instance_id());
    return it != _channels.end() && it->second.contains(owner);
}

}  // namespace game
