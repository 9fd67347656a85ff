/*
 * Builds a one-shot dissolve and plays it from the clock. configure copies a sprite frame into a
 * child sprite and gives it a shader material; each clock update then pushes flash and dissolve
 * values, computed from elapsed time, into that material. The draw pass places the motes from
 * overall progress and needs only the size that configure stored.
 */
#include "src/effects/monster_death_vfx.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Paths.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "src/effects/effect_kit.h"
#include "src/effects/snapshot_frame.h"
#include "src/stores/outfit_colorizer.h"

namespace game {

using engine::Vector2;

// Nothing is clamped, so points outside the rectangle land outside 0..1. With x origin 0.25 and
// width 0.5, a global x of 0.5 maps to 0.5.
Vector2 MonsterDeathVFX::atlas_local_uv(Vector2 global_uv, const engine::Rect2& rect) {
    if (rect.size.x == 0.0f || rect.size.y == 0.0f) return {};
    return {(global_uv.x - rect.position.x) / rect.size.x, (global_uv.y - rect.position.y) / rect.size.y};
}

std::shared_ptr<const engine::Shader> MonsterDeathVFX::dissolve_shader() {
    // One program for every dissolve; the path is fixed, never built from input.
    // A missing file is looked for again at the next death rather than given up on.
    static std::shared_ptr<const engine::Shader> shader;
    if (!shader)
        if (const auto path = engine::Paths::data_path(DISSOLVE_SHADER)) shader = engine::Shader::load(path->string());
    return shader;
}

// Stays 0 through the flash, then rises linearly: with a duration of 0.24, t = 0.14 gives 0.10 /
// 0.20 = 0.5.
double MonsterDeathVFX::dissolve_progress_at(double t) const {
    return EffectKit::clamp01((t - FLASH_DURATION) / (duration - FLASH_DURATION));
}

double MonsterDeathVFX::flash_at(double t) const { return 1.0 - EffectKit::clamp01(t / FLASH_DURATION); }

engine::ShaderMaterial* MonsterDeathVFX::dissolve_material() const {
    engine::Sprite2D* sprite = _sprite.get();
    return sprite ? dynamic_cast<engine::ShaderMaterial*>(sprite->get_material().get()) : nullptr;
}

bool MonsterDeathVFX::configure(std::int64_t new_source_id, Vector2 world_position, int floor,
                                const EntitySpriteSnapshot& snapshot) {
    // A second configure is refused here, before it could add another sprite.
    if (new_source_id == 0 || !snapshot.texture || is_configured()) return false;
    if (!_place(world_position, floor, VFX_Z_OFFSET)) return false;
    source_id = new_source_id;
    duration = DURATION;
    reduced_motion = read_reduced_motion();  // read like every effect; the dissolve has no still form
    auto sprite = std::make_unique<engine::Sprite2D>(std::string(SNAPSHOT_NODE));
    show_snapshot_frame(*sprite, snapshot);
    const Vector2 size = snapshot.frame_size;
    // A frame size with a zero or negative side falls back to the whole texture's size; the shader
    // and the mote spread both use the result.
    _snapshot_size = size.x > 0.0f && size.y > 0.0f ? size : snapshot.texture->get_size();
    if (std::shared_ptr<const engine::Shader> shader = dissolve_shader()) {
        auto material = engine::ShaderMaterial::create(shader);
        const engine::Rect2& uv = snapshot.atlas_uv_rect;
        material->set_shader_parameter("texture_size", _snapshot_size);
        material->set_shader_parameter("atlas_uv_rect",
                                       engine::Vector4f{uv.position.x, uv.position.y, uv.size.x, uv.size.y});
        material->set_shader_parameter("progress", 0.0f);
        material->set_shader_parameter("flash", 1.0f);
        OutfitColorizer::copy_tints(snapshot.material.get(), *material);
        sprite->set_material(std::move(material));
    }
    // Taken before the move below, which leaves the local pointer empty.
    _sprite = sprite.get();
    add_child(std::move(sprite));
    _finish_configure(effect_name("MonsterDeathVFX", {source_id}));
    return true;
}

void MonsterDeathVFX::_update_from_clock() {
    if (engine::ShaderMaterial* material = dissolve_material()) {
        material->set_shader_parameter("progress", static_cast<float>(dissolve_progress_at(elapsed)));
        material->set_shader_parameter("flash", static_cast<float>(flash_at(elapsed)));
    }
}

void MonsterDeathVFX::_draw_layers(double /*opacity*/) {
    const double p = normalized_progress();
    const double eased = EffectKit::_ease_out_cubic(p);
    // At half progress this is 0.65 * 0.5^1.35, about 0.25; at full progress it is 0 and nothing
    // is drawn.
    const double alpha = 0.65 * std::pow(1.0 - p, 1.35);
    if (alpha <= 0.0) return;
    // A 32 px wide frame spreads the motes 13.44 px to each side; the cap takes over above about
    // 57 px.
    const float half = std::min(_snapshot_size.x * 0.42f, MOTE_HALF_WIDTH_CAP);
    const float base = std::min(_snapshot_size.y * 0.18f, MOTE_BASE_CAP);
    const engine::Color colors[] = {ASH_WHITE, ASH_MID, ASH_DARK};
    for (int i = 0; i < MOTE_COUNT; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float fraction = (static_cast<float>(i) + 0.5f) / MOTE_COUNT;
        // The half step centres each mote in its eighth of the width, so with half = 13.44 the
        // first starts at -11.76. The i % 3 term staggers the starts by 0, 3 or 6 px upwards.
        const Vector2 start{static_cast<float>(EffectKit::lerp(-half, half, fraction)), base - static_cast<float>(i % 3) * 3};
        const Vector2 m = (start + Vector2{_MOTE_X_DRIFT[k], _MOTE_Y_DRIFT[k]} * static_cast<float>(eased)).round();
        draw_rect({m - Vector2{1, 1}, {2, 2}}, EffectKit::at_alpha(colors[i % 3], alpha));
    }
}

}  // namespace game
