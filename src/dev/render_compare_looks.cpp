// How the scene looks: wind on the objects, the character's two bodies, the light of
// the hour and the moon, and the anchor shift of the selected kind.

#include <cmath>

#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "src/dev/render_compare_scene.h"
#include "src/dev/render_compare_sheets.h"
#include "src/effects/daynight_cycle.h"
#include "src/entities/entity.h"
#include "src/map/tile_light.h"
#include "src/map/world_weather.h"
#include "src/stores/monster_appearance_db.h"
#include "src/stores/outfit_colorizer.h"

namespace game::render_compare {

using engine::Vector2;
using R = RenderCompareRules;

namespace {

constexpr double WIND_AMOUNT = 2.5;
// The phase follows the object's x, so objects at different columns do not sway in step: x = 320
// gives phase 16 and x = 352 gives 17.6.
constexpr double WIND_PHASE_PER_PX = 0.05;
constexpr double OUTFIT_FPS = 8.0;

// The shader is loaded at the first use and shared from then on. A path that is not found is
// remembered as null as well, and a scene reload does not try again.
std::shared_ptr<const engine::Shader> wind_shader() {
    static const std::shared_ptr<const engine::Shader> shader = [] {
        const auto path = engine::Paths::data_path(RenderCompare::WIND_SHADER);
        return path ? std::shared_ptr<const engine::Shader>(engine::Shader::load(path->string())) : nullptr;
    }();
    return shader;
}

}  // namespace

// Centres the first idle_down frame on a 32 by 32 cell: a 64 by 64 frame gives (32 - 64) * 0.5 =
// -16 on both axes. Without frames or a texture the offset is zero.
Vector2 RenderCompare::body_offset_of(const engine::SpriteFrames* frames) {
    if (!frames || frames->get_frame_count("idle_down") <= 0) return {};
    const auto texture = frames->get_frame_texture("idle_down", 0);
    if (!texture) return {};
    return (Vector2{32.0f, 32.0f} - texture->get_size()) * 0.5f;
}

void RenderCompare::_apply_wind(PlacedObject& object) const {
    auto shader = wind_shader();
    if (!shader) return;
    // Each object needs a material of its own because the phase differs; only the shader is
    // shared. The sprite must already stand in its place, since the phase is read from its
    // position here.
    auto material = engine::ShaderMaterial::create(shader);
    material->set_shader_parameter("amount", static_cast<float>(WIND_AMOUNT));
    material->set_shader_parameter("phase", static_cast<float>(object.sprite->get_position().x * WIND_PHASE_PER_PX));
    object.sprite->set_material(material);
}

void RenderCompare::_toggle_wind() {
    _wind = !_wind;
    for (PlacedObject& object : _objects) {
        if (_wind) _apply_wind(object);
        else object.sprite->set_material(nullptr);
    }
}

// Cuts the character's animations from a sheet 16 frames wide and returns null when the picture,
// its size or the built result will not do; _toggle_body relies on that null for its fallback.
std::shared_ptr<engine::SpriteFrames> RenderCompare::_outfit_frames() const {
    auto sheet = RenderCompareSheets::read_picture(std::string(R::PLAYER_OUTFIT));
    if (!sheet) return nullptr;
    const int fs = sheet->get_width() / 16;
    if (fs <= 0) return nullptr;
    // Just the left 8 of the 16 columns are kept: a sheet 1024 wide gives 64-pixel frames and a
    // half 512 wide. The descriptor's column count of 8 must match this cut.
    auto half = engine::Texture::create(sheet->get_region({0, 0, fs * 8, sheet->get_height()}));
    static constexpr std::array<std::string_view, 4> FACINGS{"up", "right", "down", "left"};
    engine::Value animations = engine::Value::object();
    for (int c = 0; c < 4; ++c) {
        const std::string facing(FACINGS[static_cast<std::size_t>(c)]);
        animations["idle_" + facing] = {{"frames", engine::Value::array({c})}, {"fps", OUTFIT_FPS}, {"loop", true}};
        // Frame numbers run along rows of 8, so adding 8 moves one row down in the same facing
        // column. For "right", c = 1, the walk is 1, 17, 25, 33, 41: column 1 of rows 0, 2, 3, 4
        // and 5.
        animations["walk_" + facing] = {
            {"frames", engine::Value::array({c, c + 16, c + 24, c + 32, c + 40})}, {"fps", OUTFIT_FPS}, {"loop", true}};
    }
    const engine::Value descriptor{{"frame_size", fs}, {"columns", 8}, {"fps", OUTFIT_FPS}, {"animations", animations}};
    auto frames = OutfitColorizer::build_sprite_frames(half, descriptor);
    return frames && frames->get_frame_count("idle_down") > 0 ? frames : nullptr;
}

void RenderCompare::_set_body(std::shared_ptr<engine::SpriteFrames> frames) {
    engine::AnimatedSprite2D* sprite = _entity->anim();
    sprite->set_sprite_frames(frames);
    _player.body_offset = body_offset_of(frames.get());
    // The size falls back to one 32 by 32 cell when the frames have no usable idle picture.
    _body_size = {32.0f, 32.0f};
    if (frames && frames->get_frame_count("idle_down") > 0)
        if (auto texture = frames->get_frame_texture("idle_down", 0)) _body_size = texture->get_size();
    _entity->set_sprite_base_offset(_player.body_offset);
    // The idle of the current facing is started, so the character does not turn when the body is
    // changed.
    const std::string idle = "idle_" + _entity->facing();
    if (frames && frames->has_animation(idle)) sprite->play(idle);
}

void RenderCompare::_toggle_body() {
    _player.outfit_body = !_player.outfit_body;
    std::shared_ptr<engine::SpriteFrames> frames;
    if (_player.outfit_body) frames = _outfit_frames();
    if (!frames) {
        frames = MonsterAppearanceDB::load_animation_set(R::PLAYER_FRAMES);
        // If the outfit cannot be built, the flag goes back too, so the state text names the body
        // really shown.
        _player.outfit_body = false;
    }
    _set_body(std::move(frames));
    _forget_vote();
    // The new body may have another offset, so the position is applied again at the same spot.
    _apply_player_position(_player.drawn);
}

engine::Color RenderCompare::_day_sample(double hour, double moon) {
    const DayNightSample sample = DayNightCycle::sample_at_hour(hour);
    // The phase becomes a time for the sampler: phase 0.5 is half of LUNAR_DAYS times 3600, the
    // same 3600 that is passed as the second argument.
    const WeatherSample weather = WorldWeather::sample(moon * WorldWeather::LUNAR_DAYS * 3600.0, 3600.0);
    // The moon's share grows with the square of the darkness: daylight 1 gives 0, 0.5 gives 0.25
    // and 0 gives 1. At full day the ambient colour is therefore left as sampled. What is added is
    // just the difference from the table's first colour, because the sampled ambient already holds
    // the night itself.
    const double night = (1.0 - sample.daylight) * (1.0 - sample.daylight);
    const engine::Color flat = DayNightCycle::AMBIENT[0];
    engine::Color ambient = sample.ambient;
    ambient.r += static_cast<float>((weather.night_color.r - flat.r) * night);
    ambient.g += static_cast<float>((weather.night_color.g - flat.g) * night);
    ambient.b += static_cast<float>((weather.night_color.b - flat.b) * night);
    return ambient;
}

void RenderCompare::_apply_day_sample() {
    _ambient = _day_sample(_hour, _moon);
    if (_ambient_node) _ambient_node->set_color(_ambient);
    // The lamps depend on the hour alone; the moon changes the ambient colour but not their
    // energy.
    const double multiplier = DayNightCycle::sample_at_hour(_hour).light_multiplier;
    if (_lamp) _lamp->update_light_energy(multiplier);
    // Objects may have no light, and one with that name may be of another type; the cast passes
    // over both.
    for (PlacedObject& object : _objects)
        if (auto* light = dynamic_cast<TileLight*>(object.sprite->find_child("Light", false)))
            light->update_light_energy(multiplier);
}

void RenderCompare::_set_hour(double hour) {
    _hour = hour;
    _apply_day_sample();
}

void RenderCompare::_set_moon(double phase) {
    _moon = phase;
    _apply_day_sample();
}

void RenderCompare::_set_anchor_shift(int rows) {
    // Moving the dial with nothing selected has no effect.
    if (_selected < 0) return;
    // The table grows to the full number of kinds at once, so any selected index fits. The shift
    // belongs to the kind, so every object of it moves in the order once the keys are recomputed.
    if (_anchor_shift.size() < R::OBJECTS.size()) _anchor_shift.resize(R::OBJECTS.size(), 0);
    _anchor_shift[static_cast<std::size_t>(_selected)] = rows;
    _reapply_keys();
}

}  // namespace game::render_compare
