// WorldItem: the charge states of torches and bonfires. The server owns the charge;
// the item counts a burning one down between entries only to pick its picture and
// its light, polled twice a second.

#include <algorithm>

#include "engine/core/Clock.h"
#include "src/entities/world_item.h"
#include "src/map/tile_light.h"
#include "src/stores/items_db.h"

namespace game {

namespace val = engine::val;

void WorldItem::_take_run_state(const Value& entry) {
    const ItemsDB* items = ItemsDB::get();
    if (!items || !items->has_light_states(def_id)) {
        _run = Value::object();
        return;
    }
    const std::int64_t full = items->light_total_ms(def_id);
    // A charge past the full one (or below nothing) is the server's mistake, not a longer torch.
    const std::int64_t remaining = std::clamp<std::int64_t>(val::get_int(entry, "remaining_ms", full), 0, full);
    _run = {{"remaining_ms", remaining},
            {"active", val::get_bool(entry, "active")},
            {"received_msec", static_cast<std::int64_t>(engine::Clock::ticks_msec())}};
    _light_state_known = false;
    _poll_s = 0.0;
    _refresh_light();
}

void WorldItem::_refresh_light() {
    ItemsDB* items = ItemsDB::get();
    if (!items || _run.empty()) return;
    const std::string state = items->light_state_id(def_id, _run);
    if (_light_state_known && state == _light_state) return;
    _light_state_known = true;
    _light_state = state;
    _set_icon(items->get_icon(def_id, state));
    const Value record = items->light_state_for(def_id, items->charge_left_ms(def_id, _run), val::get_bool(_run, "active"));
    _apply_light_record(val::get(record, "light"));
}

void WorldItem::_apply_light_record(const Value& light) {
    engine::Sprite2D* shown = sprite();
    if (!light.is_object()) {
        TileLight* lamp = _light.get();
        if (!lamp) return;
        lamp->free();
        _light = {};
        // The icon's own material (none, often) comes back with the world's lighting.
        if (shown) shown->set_material(std::move(_unlit_material));
        _unlit_material.reset();
        return;
    }
    if (!_light.get()) {
        if (shown) {
            _unlit_material = shown->get_material();
            shown->set_material(TileLight::emitter_material());
        }
        _light = add_new<TileLight>(std::string(LIGHT_NODE));
    }
    TileLight* lamp = _light.get();
    lamp->set_floor(z());
    const engine::Color color =
        engine::Color::from_html(val::get_string(light, "color")).value_or(engine::Color{1.0f, 0.93f, 0.72f});
    lamp->configure(color, val::get_float(light, "energy", 1.0),
                    TileLight::scale_for_radius(std::clamp(val::get_float(light, "radius", 1.0), 0.0, 16.0)),
                    val::get_bool(light, "flicker"));
}

}  // namespace game
