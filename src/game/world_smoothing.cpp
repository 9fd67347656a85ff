/*
 * Ties a graphics setting to a full-screen shader pass. Entering the tree builds the surface,
 * listens for changes of the setting and applies its current value. apply_setting shows or hides
 * the layer and hooks update_scale to the viewport's pre-draw signal or unhooks it, and
 * update_scale passes the shader the scale of the drawn world.
 */
#include "src/game/world_smoothing.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Viewport.h"
#include "engine/ui/ColorRect.h"
#include "src/core/global.h"
#include "src/core/log.h"

namespace game {

namespace {

// The tolerance grows with the values but not below 1e-5: for scales near 2.5 it is 2.5e-5.
bool near(float a, float b) { return std::abs(a - b) <= 1e-5f * std::max({1.0f, std::abs(a), std::abs(b)}); }

// Anything but a boolean false counts as on, so a missing or odd value leaves the pass hidden.
bool pixel_perfect_of(const engine::Value& value) { return !value.is_boolean() || value.get<bool>(); }

}  // namespace

WorldSmoothing::WorldSmoothing() : engine::CanvasLayer(std::string(NODE_NAME)) {}

WorldSmoothing::~WorldSmoothing() = default;

void WorldSmoothing::_enter_tree() {
    engine::CanvasLayer::_enter_tree();
    set_layer(1);
    if (!_surface.get()) {
        std::shared_ptr<engine::Shader> shader;
        if (const auto path = engine::Paths::data_path(SHADER_PATH)) shader = engine::Shader::load(path->string());
        if (!shader) {
            if (Log* log = Log::get()) log->warn_once("world_smoothing_shader", "asset_missing", {{"path", SHADER_PATH}});
            // An empty fragment function stands in for the missing shader, so the surface still
            // gets a valid material.
            shader = engine::Shader::from_source("world_smoothing", "void fragment() {}\n");
        }
        _smoothing_material = engine::ShaderMaterial::create(std::move(shader));
        auto* surface = add_new<engine::ColorRect>(std::string(SURFACE_NAME));
        // The surface covers the whole screen and would otherwise take the mouse from what lies
        // below.
        surface->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
        surface->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
        surface->set_material(_smoothing_material);
        _surface = surface;
    }
    Global* global = Global::get();
    if (global && !_setting_hook)
        _setting_hook = global->graphics_settings_changed.connect(
            this, [this](const std::string& key, const engine::Value& value) {
                if (key == SETTING) apply_setting(pixel_perfect_of(value));
            });
    apply_setting(pixel_perfect_of(global ? global->graphics_setting(SETTING) : engine::Value(true)));
}

void WorldSmoothing::_exit_tree() {
    _unhook();
    if (Global* global = Global::get(); global && _setting_hook) global->graphics_settings_changed.disconnect(_setting_hook);
    _setting_hook = 0;
    engine::CanvasLayer::_exit_tree();
}

void WorldSmoothing::apply_setting(bool pixel_perfect) {
    set_visible(!pixel_perfect);
    if (pixel_perfect) {
        _unhook();
        return;
    }
    engine::Viewport* root = engine::Viewport::of_tree(get_tree());
    // Repeated calls must not connect twice. The view is remembered so that _unhook disconnects
    // from the one that was hooked.
    if (!_hook && root) {
        _hooked_view = root;
        _hook = root->frame_pre_draw.connect(this, [this] { update_scale(); });
    }
    update_scale();
}

void WorldSmoothing::_unhook() {
    if (engine::Viewport* root = _hooked_view.get(); root && _hook) root->frame_pre_draw.disconnect(_hook);
    _hook = 0;
    _hooked_view = nullptr;
}

void WorldSmoothing::update_scale() {
    const engine::Viewport* root = engine::Viewport::of_tree(get_tree());
    if (!root || !_smoothing_material) return;
    const engine::Vector2 scale = (root->get_final_transform() * root->get_canvas_transform()).get_scale();
    // A mirrored axis has a negative scale; the shader gets the size alone.
    const engine::Vector2 positive{std::abs(scale.x), std::abs(scale.y)};
    if (near(positive.x, _last_pixel_scale.x) && near(positive.y, _last_pixel_scale.y)) return;
    _last_pixel_scale = positive;
    _smoothing_material->set_shader_parameter("world_pixel_scale", positive);
    ++_writes;
}

}  // namespace game
