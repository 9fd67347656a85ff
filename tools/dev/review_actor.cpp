#include "tools/dev/review_actor.h"

#include <string>

#include "engine/core/Value.h"
#include "engine/render/AnimatedSprite2D.h"
#include "src/entities/entity.h"
#include "src/map/game_map.h"
#include "src/stores/outfit_db.h"

namespace tools {

game::Entity* ReviewActor::build(engine::Node& world, const game::GameMap& map, std::string_view name,
                                 engine::Vector2i cell, int floor) {
    if (game::OutfitDB* outfits = game::OutfitDB::get())
        outfits->apply_catalog(engine::Value::array(
            {engine::Value{{"id", std::string(OUTFIT)}, {"sprite", std::string(OUTFIT) + ".png"}}}));
    auto* actor = world.add_new<game::Entity>(std::string(name));
    auto* sprite = actor->add_new<engine::AnimatedSprite2D>(std::string(game::Entity::ANIM_NODE));
    (void)dress(sprite);  // dressed now when the sheet is in; else before the picture
    actor->set_process(false);
    actor->set_physics_process(false);
    place(*actor, map, cell, floor);
    return actor;
}

void ReviewActor::place(game::Entity& actor, const game::GameMap& map, engine::Vector2i cell, int floor) {
    actor.current_z = floor;
    actor.set_z_index(floor * game::GameMap::FLOOR_Z_BAND);
    actor.set_position({cell.x * 32.0f + 16.0f, cell.y * 32.0f + 16.0f});
    actor.set_visible(map.is_floor_visible_to_player(floor));
}

bool ReviewActor::dress(engine::AnimatedSprite2D* sprite) {
    if (!sprite || sprite->get_sprite_frames()) return true;
    // The outfit service's own frame work is off: its sheet is collected here.
    game::OutfitDB* outfits = game::OutfitDB::get();
    if (!outfits) return true;
    outfits->poll_sheets();
    if (auto frames = outfits->frames_for(OUTFIT)) {
        sprite->set_sprite_frames(frames);
        // Where the game draws a character of this outfit: the frame centred on the cell with the
        // outfit's own shift (a fixed (-16, -16) suits 32-pixel frames only).
        sprite->set_centered(true);
        sprite->set_offset(outfits->get_outfit_offset(OUTFIT));
        sprite->play(std::string(ANIMATION));
        return true;
    }
    return false;
}

}  // namespace tools
