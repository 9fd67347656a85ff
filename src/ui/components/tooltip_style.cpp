/*
 * Supplies the styles that tooltips are drawn with and fits a custom tooltip into its popup. The
 * panel style paints a translucent fill and then a nine-slice frame over it, with the frame
 * picture generated in code instead of loaded from a file. Each style function returns a new
 * object, so a caller may change its own copy, while the frame picture is shared by all panel
 * styles. `prepare_custom_tooltip` deals with the popup's own panel, which would otherwise show
 * behind the custom one.
 */
#include "src/ui/components/tooltip_style.h"

#include "engine/core/ObjectRef.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Control.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/StyleBoxLine.h"
#include "engine/ui/StyleBoxTexture.h"

namespace game {

namespace {

// The frame picture: a bronze double rim with darker corner studs, 32 pixels
// square, sliced 10 pixels from each edge.
engine::TextureRef frame_picture() {
    // A function-local static: the picture is built at the first call and every later call returns
    // the same texture.
    static const engine::TextureRef picture = [] {
        constexpr int SIZE = 32;
        engine::Image image(SIZE, SIZE);
        const engine::Color outer = engine::Color::from_rgba8(0x4a, 0x32, 0x1c);
        const engine::Color rim = engine::Color::from_rgba8(0xa8, 0x7a, 0x42);
        const engine::Color inner = engine::Color::from_rgba8(0x73, 0x53, 0x35);
        const engine::Color stud = engine::Color::from_rgba8(0xd8, 0xb0, 0x68);
        for (int i = 0; i < SIZE; ++i) {
            for (int edge : {0, SIZE - 1}) {
                image.set_pixel(i, edge, outer);
                image.set_pixel(edge, i, outer);
            }
            for (int edge : {1, SIZE - 2}) {
                // Each inner ring skips the ends of its row and column. Without this test, i = 0
                // would paint rim colour at (0, 1), over the outer line.
                if (i >= 1 && i <= SIZE - 2) {
                    image.set_pixel(i, edge, rim);
                    image.set_pixel(edge, i, rim);
                }
            }
            for (int edge : {2, SIZE - 3}) {
                if (i >= 2 && i <= SIZE - 3) {
                    image.set_pixel(i, edge, inner);
                    image.set_pixel(edge, i, inner);
                }
            }
        }
        // The 2 x 2 studs cover pixels 3 to 4 and 27 to 28 on each axis, which mirror each other
        // in a 32 pixel picture. They lie within the 10 pixel corner slices, so they are neither
        // tiled nor stretched.
        for (int cx : {3, SIZE - 5})
            for (int cy : {3, SIZE - 5}) image.fill_rect({cx, cy, 2, 2}, stud);
        return engine::Texture::create(std::move(image));
    }();
    return picture;
}

// The fill drawn inset under the nine-slice frame.
class FramedPanelStyle : public engine::StyleBox {
public:
    FramedPanelStyle() {
        _frame.set_texture(frame_picture());
        _frame.set_texture_margin_all(TooltipStyle::FRAME_MARGIN);
        _frame.set_h_axis_stretch_mode(engine::StyleBoxTexture::AxisStretchMode::TILE);
        _frame.set_v_axis_stretch_mode(engine::StyleBoxTexture::AxisStretchMode::TILE);
        // The centre slice stays out so that the fill drawn beneath remains visible.
        _frame.set_draw_center(false);
        _fill.set_bg_color({0.008f, 0.014f, 0.012f, 0.7f});
        set_content_margin(engine::SIDE_LEFT, 12);
        set_content_margin(engine::SIDE_RIGHT, 12);
        set_content_margin(engine::SIDE_TOP, 10);
        set_content_margin(engine::SIDE_BOTTOM, 10);
    }
    void draw(engine::CanvasItem& item, const engine::Rect2& rect) const override {
        const float inset = TooltipStyle::FILL_INSET;
        // The fill shrinks by the inset on both sides: a 100 x 60 rectangle leaves 94 x 54 for it,
        // which keeps it from showing past the rim.
        engine::Rect2 inner(rect.position + engine::Vector2{inset, inset},
                            rect.size - engine::Vector2{inset * 2, inset * 2});
        // A rectangle of 6 pixels or less in either direction leaves no room for the fill, so just
        // the frame is drawn.
        if (inner.size.x > 0 && inner.size.y > 0) _fill.draw(item, inner);
        _frame.draw(item, rect);
    }
    // Copies the whole object under its own type, so the duplicate keeps both the fill and the
    // frame.
    [[nodiscard]] std::shared_ptr<engine::StyleBox> duplicate() const override {
        return std::make_shared<FramedPanelStyle>(*this);
    }

private:
    engine::StyleBoxFlat _fill;
    engine::StyleBoxTexture _frame;
};

}  // namespace

engine::StyleBoxRef TooltipStyle::panel_style() { return std::make_shared<FramedPanelStyle>(); }

engine::StyleBoxRef TooltipStyle::icon_style() {
    auto style = std::make_shared<engine::StyleBoxFlat>(engine::Color{0.01f, 0.018f, 0.018f, 0.76f});
    style->set_border_width_all(1);
    // The parsed colour is optional, so a default colour stands in if parsing fails.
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
    // The handler holds a reference object instead of the raw pointer and checks what it yields
    // before each use.
    engine::ObjectRef<engine::Control> self(panel);
    // Only a parent whose theme variation is "TooltipPanel" is changed; a panel placed in another
    // container leaves that container's style alone.
    auto adopt_popup = [self] {
        engine::Control* p = self.get();
        auto* popup = p ? dynamic_cast<engine::Control*>(p->get_parent()) : nullptr;
        if (popup && popup->get_theme_type_variation() == "TooltipPanel")
            popup->add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxEmpty>());
    };
    // The panel may be prepared before or after it is put in the popup. The signal covers a later
    // entry into the tree and the direct call below covers a parent it already has; without a
    // parent that call does nothing.
    panel->tree_entered.connect(panel, adopt_popup);
    adopt_popup();
}

}  // namespace game
