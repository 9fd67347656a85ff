/*
 * Builds the shared dialog skeleton inside a given layer and hands back pointers to the parts a
 * dialog fills in. The nodes belong to the layer's tree, so the pointers last only as long as they
 * do.
 */
#include "src/ui/components/modal_dialog_frame.h"

#include "engine/ui/ColorRect.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"

namespace game::modal_dialog_frame {

Parts build(engine::Control& layer, float panel_width, const std::string& title_text) {
    using engine::Control;
    layer.set_anchors_preset(Control::LayoutPreset::FULL_RECT, true);
    layer.set_mouse_filter(Control::MouseFilter::IGNORE);
    // Added before the panel so that the panel lies above it. The layer ignores the mouse and the
    // backdrop stops it, which keeps clicks beside the panel from reaching what is behind.
    auto* backdrop = layer.add_new<engine::ColorRect>("Backdrop", engine::Color{0.0f, 0.0f, 0.0f, 0.5f});
    backdrop->set_anchors_preset(Control::LayoutPreset::FULL_RECT, true);
    backdrop->set_mouse_filter(Control::MouseFilter::STOP);

    Parts parts;
    parts.panel = layer.add_new<engine::PanelContainer>("Panel");
    WindowSkin::solid(parts.panel);
    parts.panel->set_custom_minimum_size({panel_width, 0.0f});
    parts.rows = parts.panel->add_new<engine::VBoxContainer>("Rows");
    parts.rows->add_theme_constant_override("separation", 8);
    parts.title = parts.rows->add_new<PanelTitleBar>("TitleBar");
    parts.title->set_title_text(title_text);
    return parts;
}

}  // namespace game::modal_dialog_frame
