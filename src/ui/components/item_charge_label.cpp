/*
 * Asks the item store for the remaining charge and writes it as text, repeating this from _process
 * at a fixed interval while the item is active and has charge left. Processing switches itself off
 * once the charge is spent, and another setup is needed to start it again.
 */
#include "src/ui/components/item_charge_label.h"

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/stores/items_db.h"

namespace game {

ItemChargeLabel::ItemChargeLabel(std::string name) : engine::Label(std::move(name)) {}

void ItemChargeLabel::setup(std::string def_id, engine::Value item) {
    _def_id = std::move(def_id);
    _item = item.is_object() ? std::move(item) : engine::Value::object();
    _elapsed = 0.0;
    const bool lit = refresh() && engine::val::get_bool(_item, "active");
    set_process(lit);
}

bool ItemChargeLabel::refresh() {
    const ItemsDB* items = ItemsDB::get();
    // Without a store the charge reads as 0 and the function returns early, so items is not null
    // below.
    const std::int64_t left = items ? items->charge_left_ms(_def_id, _item) : 0;
    if (left <= 0) {
        set_text(engine::tr("ITEM_CHARGE_SPENT"));
        return false;
    }
    if (items->is_fully_charged(_def_id, left)) {
        set_text(engine::tr("ITEM_CHARGE_FULL"));
    } else {
        set_text(engine::TextFormat::fill(engine::tr("ITEM_CHARGE_REMAINING"), {{"time", ItemsDB::format_charge(left)}}));
    }
    return true;
}

void ItemChargeLabel::_process(double delta) {
    _elapsed += delta;
    if (_elapsed < REFRESH_SECONDS) return;
    _elapsed = 0.0;
    if (!refresh()) set_process(false);
}

}  // namespace game
