/*
 * Gathers the hover card's contents from live game data, with one path for NPCs and one for map
 * objects. Each lookup that finds nothing leaves its field empty or takes a general text, so a
 * card can be built from whatever is there.
 */
#include "src/ui/overlays/interactive_object_info.h"

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "src/entities/entity_text.h"
#include "src/entities/npc_entity.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/actions.h"
#include "src/stores/items_db.h"
#include "src/world/sprite_object_db.h"

namespace game {

namespace {

// The NPC standing facing the viewer (else as it is drawn now), in its colours.
engine::TextureRef npc_picture(const NPCEntity& npc) {
    // A missing sprite or missing frames give no picture, and the card is still shown without one.
    const engine::AnimatedSprite2D* sprite = npc.anim();
    const auto& frames = sprite ? sprite->get_sprite_frames() : nullptr;
    if (!frames) return nullptr;
    const std::string pose = frames->has_animation("idle_down") ? "idle_down" : sprite->get_animation();
    // Tests the fallback pose as well: the current animation may be unnamed, absent from the
    // frames or empty, and frame 0 is read next.
    if (pose.empty() || !frames->has_animation(pose) || frames->get_frame_count(pose) <= 0) return nullptr;
    return OutfitColorizer::still_picture(frames->get_frame_texture(pose, 0),
                                          OutfitColorizer::tints_from(npc.outfit_colors));
}

HoverCardInfo npc_info(const HoverCardTarget& target) {
    const NPCEntity* npc = target.npc.get();
    // The NPC can vanish while the mouse rests on it; one already queued for deletion counts as
    // gone.
    if (!npc || npc->is_queued_for_deletion()) return {};
    HoverCardInfo info;
    // Names from the server are shown as they are, never read as markup.
    info.title = EntityText::plain(npc->name_key.empty() ? npc->npc_name : npc->resolve_name());
    info.texture = npc_picture(*npc);
    info.category = engine::tr("OBJECT_TOOLTIP_NPC_CATEGORY");
    // Out of talking range the line asks the player to come closer instead of offering a talk.
    info.description = engine::tr(target.can_talk ? "OBJECT_TOOLTIP_NPC_TALK" : "NPC_DIALOG_APPROACH_CLOSER");
    return info;
}

HoverCardInfo object_info(const HoverCardTarget& target, const engine::SceneTree* tree) {
    HoverCardInfo info;
    // Null without a tree, or if the node under that name is of another type; the title then falls
    // to the default below.
    auto* objects = tree ? dynamic_cast<SpriteObjectDB*>(tree->get_autoload(SpriteObjectDB::NODE_NAME)) : nullptr;
    if (objects) {
        info.title = EntityText::plain(objects->display_name(target.object_id));
        // An object of several frames shows its first one, which is the picture the catalog keeps.
        info.texture = objects->texture_for(target.object_id);
    }
    if (info.title.empty()) info.title = engine::tr("LOOK_OBJECT_DEFAULT");
    if (Actions* actions = Actions::get(); actions && actions->has_action(target.action_id)) {
        info.description = actions->action_description(target.action_id);
        const std::string item = actions->action_required_item(target.action_id);
        // The tool stays empty if the action needs no item or the item catalog is absent, and the
        // card then leaves out its line.
        if (const ItemsDB* items = ItemsDB::get(); items && !item.empty()) info.tool = items->get_display_name(item);
    }
    return info;
}

}  // namespace

// The empty check comes first, so both helpers work on a target that names something.
HoverCardInfo InteractiveObjectInfo::resolve(const HoverCardTarget& target, const engine::SceneTree* tree) {
    if (target.empty()) return {};
    return target.is_npc() ? npc_info(target) : object_info(target, tree);
}

}  // namespace game
