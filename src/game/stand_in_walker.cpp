/*
 * Draws a small walking figure in code and moves it back and forth between two cells. When no step
 * is under way, _process asks _next_step for a neighbouring cell, then slides the position toward
 * that cell's centre in the same frame. The logical cell changes as a step begins, so the picture
 * trails it by up to one step.
 */
#include "src/game/stand_in_walker.h"

#include <algorithm>
#include <cmath>

#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "src/singletons/collision_service.h"

namespace game {

using engine::Color;
using engine::Image;
using engine::Vector2;
using engine::Vector2i;

namespace {

// A small figure 24 x 40: head, body in the tint, legs apart or together.
Image figure(const Color& tint, bool stride) {
    Image picture(24, 40);
    const Color skin = Color::from_rgba8(232, 190, 150);
    const Color dark = tint.darkened(0.45f);
    picture.fill_rect({7, 2, 10, 10}, skin);
    picture.fill_rect({7, 1, 10, 3}, Color::from_rgba8(70, 45, 30));
    picture.fill_rect({5, 12, 14, 15}, tint);
    picture.fill_rect({5, 12, 14, 2}, dark);
    picture.fill_rect({2, 13, 3, 11}, tint);
    picture.fill_rect({19, 13, 3, 11}, tint);
    const int spread = stride ? 3 : 0;
    // Standing, the legs start at x 7 and 13; striding, at 4 and 16, so both poses keep the same
    // middle.
    picture.fill_rect({7 - spread, 27, 4, 12}, dark);
    picture.fill_rect({13 + spread, 27, 4, 12}, dark);
    return picture;
}

}  // namespace

std::shared_ptr<engine::SpriteFrames> StandInWalker::make_frames(const Color& tint) {
    Image sheet(48, 40);
    const Image still = figure(tint, false);
    const Image stride = figure(tint, true);
    sheet.blit_rect(still, {0, 0, 24, 40}, {0, 0});
    sheet.blit_rect(stride, {0, 0, 24, 40}, {24, 0});
    auto texture = engine::Texture::create(std::move(sheet));
    auto frames = std::make_shared<engine::SpriteFrames>();
    frames->set_animation_speed("default", 6.0);
    frames->add_frame("default", engine::AtlasTexture::create(texture, {0, 0, 24, 40}));
    frames->add_frame("default", engine::AtlasTexture::create(texture, {24, 0, 24, 40}));
    return frames;
}

StandInWalker::StandInWalker(std::string name, Vector2i from, Vector2i to, int floor_z,
                             std::shared_ptr<engine::SpriteFrames> frames)
    : Entity(std::move(name)), _ends{from, to}, _cell(from) {
    current_z = floor_z;
    target_grid = from;
    set_position(cell_centre(from));
    set_z_index(floor_z * 100);
    auto* anim = add_new<engine::AnimatedSprite2D>(std::string(ANIM_NODE));
    anim->set_sprite_frames(std::move(frames));
    anim->set_offset({0.0f, -4.0f});  // feet on the cell's bottom edge
    anim->set_texture_filter(engine::TextureFilter::NEAREST);
    anim->play("default");
    set_process(true);
}

void StandInWalker::set_route(Vector2i from, Vector2i to) {
    _ends[0] = from;
    _ends[1] = to;
    _heading = 1;
    _cell = from;
    target_grid = from;
    set_position(cell_centre(from));
    // A progress of 1 means no step is under way: a half-finished slide is dropped and the next
    // _process picks a step from the new start.
    _progress = 1.0;
}

void StandInWalker::_next_step() {
    // Two attempts cover both directions: a turn at an end or an obstacle uses one, and the other
    // tries the way back. If both fail, the heading has flipped twice and is as before, and the
    // walker stands until the next frame asks again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Vector2i goal = _ends[_heading];
        if (_cell == goal) {
            _heading = 1 - _heading;
            continue;
        }
        const Vector2i d = goal - _cell;
        // The axis with more left to go comes first, x on a tie: from (0, 0) to (3, 1) the cells
        // are (1, 0), (2, 0), (3, 0), (3, 1).
        const Vector2i step = std::abs(d.x) >= std::abs(d.y) ? Vector2i{d.x > 0 ? 1 : -1, 0}
                                                            : Vector2i{0, d.y > 0 ? 1 : -1};
        const Vector2i next = _cell + step;
        const CollisionService* collision = CollisionService::get();
        if ((collision && collision->has_collision(next.x, next.y, current_z)) || (can_enter && !can_enter(next, current_z))) {
            _heading = 1 - _heading;
            continue;
        }
        _start = get_position();
        _cell = next;
        target_grid = next;
        _progress = 0.0;
        return;
    }
}

void StandInWalker::_process(double delta) {
    Entity::_process(delta);  // the lift of the pile it stands on
    if (_progress >= 1.0) _next_step();
    if (_progress >= 1.0) return;
    // The cap keeps a long frame from overshooting the cell: a delta of 0.9 would give a progress
    // of 2 and is held at 1.
    _progress = std::min(1.0, _progress + delta / STEP_SECONDS);
    const Vector2 end = cell_centre(_cell);
    set_position(_start + (end - _start) * static_cast<float>(_progress));
}

}  // namespace game
