/*
 * Builds the rich item tooltip from a slot's metas and writes those metas. set_item_metas stores
 * the values, and when a tooltip is wanted tooltip_of reads them back and hands them to ItemsDB.
 * Since tooltip_of is static and takes a plain Control, slots of other classes can use it as well.
 */
#include "src/ui/handlers/item_tooltip_button.h"

#include "src/stores/items_db.h"

namespace game {

using engine::Value;

namespace {

std::string text_meta(const engine::Control& slot, const char* key) {
    const Value& v = slot.get_meta(key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

std::int64_t int_meta(const engine::Control& slot, const char* key) {
    const Value& v = slot.get_meta(key);
    // A missing meta, or one holding text, reads as 0.
    return v.is_number_integer() ? v.get<std::int64_t>() : 0;
}

}  // namespace

ItemTooltipButton::ItemTooltipButton(std::string name) : engine::TextureButton(std::move(name)) {}

std::unique_ptr<engine::Control> ItemTooltipButton::_make_custom_tooltip(const std::string& /*text*/) {
    return tooltip_of(*this);
}

std::unique_ptr<engine::Control> ItemTooltipButton::tooltip_of(const engine::Control& slot) {
    const std::string def = text_meta(slot, META_DEF);
    ItemsDB* items = ItemsDB::get();
    if (def.empty() || !items) return nullptr;
    // Anything but an array is replaced by an empty one below, so ItemsDB gets a list in either
    // case.
    const Value& socketed = slot.get_meta(META_SOCKETED);
    const Value instance{{"sockets", int_meta(slot, META_SOCKETS)},
                         {"socketed", socketed.is_array() ? socketed : Value::array()}};
    return items->build_tooltip(int_meta(slot, META_IID), def, text_meta(slot, META_CONTEXT), instance);
}

void ItemTooltipButton::set_item_metas(engine::Control& slot, const std::string& def, std::int64_t iid,
                                       std::int64_t sockets, const Value& socketed, const std::string& context) {
    // An empty `def` overrides the other arguments, so a cleared slot cannot keep a stale instance
    // id or price line.
    const bool empty = def.empty();
    slot.set_meta(META_DEF, empty ? std::string() : def);
    slot.set_meta(META_IID, empty ? 0 : iid);
    slot.set_meta(META_SOCKETS, empty ? 0 : sockets);
    slot.set_meta(META_SOCKETED, empty ? Value::array() : ItemsDB::normalize_socketed(socketed));
    slot.set_meta(META_CONTEXT, empty ? std::string() : context);
}

}  // namespace game
