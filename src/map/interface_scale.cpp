#include "src/map/interface_scale.h"

#include <cmath>

#include "engine/platform/WindowControl.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Viewport.h"
#include "src/core/global.h"

namespace game {

namespace {

void scale_layers(engine::Node* node, float scale) {
    if (auto* layer = dynamic_cast<engine::CanvasLayer*>(node)) layer->set_scale({scale, scale});
    for (const auto& child : node->children()) scale_layers(child.get(), scale);
}

double stored_scale(const Global& global) {
    const engine::Value value = global.setting("general", "ui_scale");
    return Global::normalize_ui_scale(value.is_number() ? value.get<double>() : 1.0);
}

}  // namespace

InterfaceScale::InterfaceScale(engine::CanvasLayer* layer) : engine::Node("InterfaceScale"), _layer(layer) {}

void InterfaceScale::_ready() {
    Global* global = Global::get();
    if (!global) return;
    if (engine::WindowControl* window = global->window()) {
        window->content_scale_changed.connect(this, [this](double scale) { apply(scale); });
        apply(window->get_content_scale());
        return;
    }
    global->general_settings_changed.connect(this, [this, global](const std::string& key, const engine::Value&) {
        if (key == "ui_scale") apply(stored_scale(*global));
    });
    apply(stored_scale(*global));
}

void InterfaceScale::apply(double scale) {
    if (!std::isfinite(scale) || scale <= 0.0) return;
    engine::CanvasLayer* layer = _layer.get();
    if (!layer) return;
    const bool changed = scale != _scale;
    _scale = scale;
    // Layers made later (the pause menu's, when it builds) are caught by the next change;
    // every layer present now takes the factor.
    scale_layers(layer, static_cast<float>(scale));
    if (!changed) return;
    // The interface's canvas changed its size as its layers see it: everything laid out on
    // the view (anchors, the HUD's layout, the safe-area clamps) follows, as after a resize.
    if (engine::Viewport* view = engine::Viewport::of_tree(get_tree())) view->size_changed.emit();
}

}  // namespace game
