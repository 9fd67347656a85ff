/*
 * Wraps a StyleBoxTexture in a control: the box holds all the drawing settings, and the setters
 * pass values on to it and then ask for a redraw. Setters for the texture and the patch margins
 * also refresh the minimum size, because that size is taken straight from the box.
 */
#pragma once
// A texture drawn as a nine-slice over the control (frames, bars).

#include "engine/ui/StyleBoxTexture.h"
#include "engine/ui/Control.h"

namespace engine {

class NinePatchRect : public Control {
public:
    // Ignores the mouse, so a decorative frame doesn't take pointer input meant for other
    // controls.
    explicit NinePatchRect(std::string name = "") : Control(std::move(name)) { set_mouse_filter(MouseFilter::IGNORE); }

    void set_texture(TextureRef texture) { _box.set_texture(std::move(texture)); update_minimum_size(); queue_redraw(); }
    [[nodiscard]] const TextureRef& get_texture() const { return _box.get_texture(); }
    void set_region_rect(const Rect2& region) { _box.set_region_rect(region); queue_redraw(); }
    void set_patch_margin(Side side, int pixels) {
        _box.set_texture_margin(side, static_cast<float>(pixels));
        update_minimum_size();
        queue_redraw();
    }
    // The box stores margins as floats; whole pixels set through set_patch_margin are cast back
    // here.
    [[nodiscard]] int get_patch_margin(Side side) const { return static_cast<int>(_box.get_texture_margin(side)); }
    void set_h_axis_stretch_mode(NinePatchAxis mode) { _box.set_h_axis_stretch_mode(mode); queue_redraw(); }
    void set_v_axis_stretch_mode(NinePatchAxis mode) { _box.set_v_axis_stretch_mode(mode); queue_redraw(); }
    void set_draw_center(bool draw) { _box.set_draw_center(draw); queue_redraw(); }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override { return _box.get_minimum_size(); }
    // Drawn in local coordinates, hence the zero origin.
    void _draw() override { _box.draw(*this, {Vector2{}, get_size()}); }

private:
    StyleBoxTexture _box;
};

}  // namespace engine
