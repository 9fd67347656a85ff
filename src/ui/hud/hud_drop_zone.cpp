/*
 * Accepts two kinds of drag payload and tells them apart by their content. A skill bar payload is
 * tested first and handled locally through the hotbar, while an item payload has its drop point
 * turned into a world cell and is handed to the item slot code.
 */
#include "src/ui/hud/hud_drop_zone.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "src/services/local_player_flags.h"
#include "src/ui/handlers/item_drag_payload.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/hud/hud_hotbar.h"

namespace game {

namespace val = engine::val;

namespace {

bool is_skill_bar_payload(const engine::Value& data) {
    return data.is_object() && val::get_string(data, "origin") == "skill_bar" && data.contains("slot_index");
}

}  // namespace

bool HudDropZone::_can_drop_data(engine::Vector2 /*at*/, const engine::Value& data) {
    return is_skill_bar_payload(data) || ItemDragPayload::from_value(data).has_value();
}

engine::Vector2i HudDropZone::world_cell_at(engine::Vector2 screen) const {
    const engine::SceneTree* tree = get_tree();
    const auto* own = tree ? dynamic_cast<const engine::CanvasItem*>(tree->get_first_node_in_group(LocalPlayerFlags::GROUP))
                           : nullptr;
    // Stays the identity if there is neither a local character nor a viewport, so screen and world
    // positions then coincide.
    engine::Transform2D view;
    if (own) view = own->get_canvas_transform();
    else if (const engine::Viewport* viewport = get_viewport()) view = viewport->get_canvas_transform();
    const engine::Vector2 world = view.affine_inverse().xform(screen);
    // A world x of -10 gives -0.3125 and floors to cell -1; a plain cast would give 0, the same
    // cell as x = 10.
    return {static_cast<int>(std::floor(world.x / TILE_SIZE)), static_cast<int>(std::floor(world.y / TILE_SIZE))};
}

void HudDropZone::_drop_data(engine::Vector2 at, const engine::Value& data) {
    if (is_skill_bar_payload(data)) {
        _hotbar.clear_skill_slot(static_cast<int>(val::get_int(data, "slot_index", -1)));
        return;
    }
    // Parsed again here, and an unreadable payload is dropped without any request.
    const std::optional<ItemDragPayload> payload = ItemDragPayload::from_value(data);
    if (!payload) return;
    // The cell of the moment of the drop: the chooser's answer comes later.
    item_slot_props::drop_on_cell(*this, payload->loc, payload->count(),
                                  world_cell_at(get_global_transform_with_canvas().xform(at)),
                                  engine::val::get_int(payload->item_data, "iid"));
}

}  // namespace game
