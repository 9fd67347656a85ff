/*
 * Builds the parts a tooltip is assembled from and prepares the finished panel for the engine's
 * popup. The style functions return a new object on each call, so changing one tooltip's style
 * leaves the others alone. add_label and plain return the label, which lets calls be chained.
 */
#include "src/core/tooltip_style.h"

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Control.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/StyleBoxLine.h"
#include "src/core/tooltip_frame_style.h"

namespace game {

// The parent must not be null, as it is used at once to create the label.
engine::Label* TooltipStyle::add_label(engine::Control* parent, const char* name, std::string text, int font_size,
                                       const engine::Color& color) {
    auto* label = parent->add_new<engine::Label>(name, std::move(text));
    label->add_theme_font_size_override("font_size", font_size);
    label->add_theme_color_override("font_color", color);
    return label;
}

// Works through overrides on this one label, so the theme and other labels keep their outline and
// shadow. The shadow is both made transparent and given zero offsets.
engine::Label* TooltipStyle::plain(engine::Label* label) {
    label->add_theme_color_override("font_shadow_color", engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    label->add_theme_constant_override("outline_size", 0);
    label->add_theme_constant_override("shadow_outline_size", 0);
    label->add_theme_constant_override("shadow_offset_x", 0);
    label->add_theme_constant_override("shadow_offset_y", 0);
    return label;
}

engine::StyleBoxRef TooltipStyle::panel_style() { return std::make_shared<TooltipFrameStyle>(); }

void TooltipStyle::ignore_mouse(engine::Node* node) {
    if (!node) return;
    if (auto* control = dynamic_cast<engine::Control*>(node)) control->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    // The walk goes on below nodes that are not controls, so a control nested under a plain node
    // is reached too.
    for (const auto& child : node->children()) ignore_mouse(child.get());
}

engine::StyleBoxRef TooltipStyle::icon_style() {
    auto style = std::make_shared<engine::StyleBoxFlat>(engine::Color{0.01f, 0.018f, 0.018f, 0.76f});
    style->set_border_width_all(1);
    // from_html gives an optional; if the text did not parse, the border would take the default
    // colour.
    style->set_border_color(engine::Color::from_html("735335").value_or(engine::Color{}));
    style->set_content_margin_all(4);
    style->set_anti_aliased(false);
    return style;
}

engine::StyleBoxRef TooltipStyle::separator() {
    auto line = std::make_shared<engine::StyleBoxLine>(engine::Color{0.62f, 0.63f, 0.57f, 0.54f}, 1);
    line->set_content_margin(engine::SIDE_TOP, 1);
    line->set_content_margin(engine::SIDE_BOTTOM, 1);
    return line;
}

std::unique_ptr<engine::HSeparator> TooltipStyle::make_separator(std::string name) {
    auto rule = std::make_unique<engine::HSeparator>(std::move(name));
    rule->add_theme_stylebox_override("separator", separator());
    rule->add_theme_constant_override("separation", 3);
    return rule;
}

void TooltipStyle::prepare_custom_tooltip(engine::Control* panel) {
    if (!panel) return;
    panel->set_texture_filter(engine::TextureFilter::NEAREST);
    engine::ObjectRef<engine::Control> self(panel);
    // Run on entering the tree and once directly, because the panel may or may not have its parent
    // yet when this is called. It looks the panel up through the reference each time and does
    // nothing if that gives null.
    auto adopt_popup = [self] {
        engine::Control* p = self.get();
        auto* popup = p ? dynamic_cast<engine::Control*>(p->get_parent()) : nullptr;
        // Only a parent marked as the tooltip popup is changed; a panel placed in some other
        // container leaves that container's style as it was.
        if (popup && popup->get_theme_type_variation() == "TooltipPanel")
            popup->add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxEmpty>());
    };
    panel->tree_entered.connect(panel, adopt_popup);
    adopt_popup();
}

}  // namespace game
