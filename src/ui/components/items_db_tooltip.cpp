// ItemsDB: the interface pieces it builds: item tooltips and the grade
// decorations of item slots.
#include "engine/ui/Panel.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "src/stores/items_db.h"
#include "src/ui/components/item_tooltip.h"

namespace game {

using engine::Control;
using engine::Value;
namespace val = engine::val;

namespace {

// Higher grades get a stronger frame. Any name not listed, an unknown one included, falls through
// to the strongest, 0.85.
float rarity_frame_alpha(const std::string& rarity) {
    if (rarity == "poor" || rarity == "common") return 0.5f;
    if (rarity == "uncommon" || rarity == "rare") return 0.7f;
    return 0.85f;
}

// A child covering the slot less `inset` pixels on every side.
void cover(Control* child, float inset) {
    child->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
    // Each offset counts from the parent's edge on that side, so right and bottom are negative.
    // With an inset of 3, a slot 40 wide gives a child from 3 to 37.
    child->set_offset(engine::SIDE_LEFT, inset);
    child->set_offset(engine::SIDE_TOP, inset);
    child->set_offset(engine::SIDE_RIGHT, -inset);
    child->set_offset(engine::SIDE_BOTTOM, -inset);
    child->set_mouse_filter(Control::MouseFilter::IGNORE);
}

// Strings are returned as they are, because dump would add quotes around them. A number such as 12
// becomes "12", and null becomes empty text.
std::string text_of(const Value& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.is_null() ? "" : value.dump();
}

}  // namespace

std::unique_ptr<Control> ItemsDB::build_tooltip(std::int64_t iid, std::string_view def_id, std::string_view context,
                                                const Value& fields) {
    if (def_id.empty()) return nullptr;
    return ItemTooltip::build(*this, def_id, tooltip_fields(iid, def_id, fields), context);
}

// Can be called again whenever the slot's item changes: the glow and frame are found by name and
// reused, and created only if absent.
void ItemsDB::apply_item_slot_visuals(Control* slot, const Value& item) {
    if (!slot) return;
    auto* glow = dynamic_cast<engine::TextureRect*>(slot->find_child("ItemQualityGlow", false));
    if (!glow) {
        glow = slot->add_new<engine::TextureRect>("ItemQualityGlow");
        glow->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
        glow->set_stretch_mode(engine::TextureRect::StretchMode::SCALE);
        cover(glow, 3.0f);
        slot->move_child(glow, 0);  // beneath everything else
    }
    auto* frame = dynamic_cast<engine::Panel*>(slot->find_child("ItemRarityFrame", false));
    if (!frame) {
        frame = slot->add_new<engine::Panel>("ItemRarityFrame");
        cover(frame, 1.0f);
    }
    // Null, a non-object and an empty object all mean an empty slot. The decorations are then
    // hidden, not removed, and stay ready for the next item.
    const bool shown = item.is_object() && !item.empty();
    glow->set_visible(shown);
    frame->set_visible(shown);
    if (!shown) return;

    std::string def_id;
    // "def" takes precedence over "item_id"; with neither, the grades are looked up with an empty
    // id and the item's own fields.
    if (val::has(item, "def")) def_id = text_of(item["def"]);
    else if (val::has(item, "item_id")) def_id = text_of(item["item_id"]);
    const std::string quality = item_quality(def_id, item);
    const std::string rarity = item_rarity(def_id, item);
    glow->set_texture(grade_glow(quality));
    // The fill is fully transparent because the frame lies above the icon; only its border should
    // show. A new style for each call keeps one slot's colour from changing another's.
    auto style = std::make_shared<engine::StyleBoxFlat>(engine::Color{0, 0, 0, 0});
    style->set_border_width_all(1);
    style->set_border_color(item_grade_color(rarity).with_alpha(rarity_frame_alpha(rarity)));
    style->set_corner_radius_all(2);
    style->set_anti_aliased(false);
    frame->add_theme_stylebox_override("panel", style);
    slot->move_child(frame, slot->get_child_count() - 1);  // above the icon and anything added since
}

}  // namespace game
