// The editor's preview: an off-screen square view in which the shown outfit stands or
// walks, magnified with hard pixels and tinted as the map tints it, and the carousel
// and the turning and walking controls that change what it plays.

#include "src/ui/overlays/outfit_panel.h"

#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/SubViewport.h"
#include "engine/ui/TextureRect.h"
#include "src/stores/outfit_db.h"

namespace game {

void OutfitPanel::_build_preview_view() {
    engine::Control* frame = _preview_frame.get();
    if (!frame) return;
    auto view = std::make_unique<engine::SubViewport>("PreviewViewport");
    view->set_size({PREVIEW_PX, PREVIEW_PX});
    view->set_transparent_background(true);
    // Drawn every frame while the editor shows (its parent, the frame, is visible).
    view->set_update_mode(engine::SubViewport::UpdateMode::WHEN_VISIBLE);
    auto* placed = static_cast<engine::SubViewport*>(frame->add_child(std::move(view)));
    _viewport = placed;
    auto* sprite = placed->add_new<engine::AnimatedSprite2D>("Outfit");
    sprite->set_centered(true);
    sprite->set_position({PREVIEW_PX / 2.0f, PREVIEW_PX / 2.0f});
    sprite->set_scale({static_cast<float>(PREVIEW_ZOOM), static_cast<float>(PREVIEW_ZOOM)});
    sprite->set_texture_filter(engine::TextureFilter::NEAREST);
    _sprite = sprite;
    if (engine::TextureRect* preview = _preview.get()) preview->set_texture(placed->get_texture());
}

void OutfitPanel::show_previous() {
    if (_outfit_ids.empty()) return;
    const std::size_t n = _outfit_ids.size();
    _outfit_idx = (_outfit_idx + n - 1) % n;
    _refresh_name_and_lock();
    _refresh_preview();
}

void OutfitPanel::show_next() {
    if (_outfit_ids.empty()) return;
    _outfit_idx = (_outfit_idx + 1) % _outfit_ids.size();
    _refresh_name_and_lock();
    _refresh_preview();
}

void OutfitPanel::rotate() {
    const auto at = std::find(DIRS.begin(), DIRS.end(), _preview_dir);
    const std::size_t i = at == DIRS.end() ? 0 : static_cast<std::size_t>(at - DIRS.begin());
    _preview_dir = DIRS[(i + 1) % DIRS.size()];
    _refresh_preview();
}

void OutfitPanel::set_animating(bool animating) {
    _animating = animating;
    _refresh_preview();
}

void OutfitPanel::_refresh_preview() {
    engine::AnimatedSprite2D* sprite = _sprite.get();
    OutfitDB* outfits = OutfitDB::get();
    const std::string id = shown_outfit();
    if (!sprite || !outfits || id.empty()) return;
    const std::shared_ptr<engine::SpriteFrames> frames = outfits->frames_for(id);
    if (!frames) return;  // not decoded (yet): the last picture stays
    if (sprite->get_sprite_frames() != frames) sprite->set_sprite_frames(frames);
    sprite->set_offset(outfits->get_outfit_offset(id));
    _retint();
    std::string animation = std::string(_animating ? "walk_" : "idle_") + std::string(_preview_dir);
    if (!frames->has_animation(animation)) animation = "idle_down";
    if (!frames->has_animation(animation)) {
        sprite->stop();
        return;
    }
    if (sprite->get_animation() != animation || !sprite->is_playing()) sprite->play(animation);
}

void OutfitPanel::_retint() {
    // One material of the editor's own, re-tinted in place: the characters' shared ones stay untouched.
    if (!_material) {
        _material = OutfitColorizer::material(_colors);
        if (engine::AnimatedSprite2D* sprite = _sprite.get()) sprite->set_material(_material);
        return;
    }
    OutfitColorizer::set_tints(*_material, _colors);
}

}  // namespace game
