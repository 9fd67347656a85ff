#pragma once
// The style box of every game window and skinned dialog. SOLID: a dark-brown
// body with tiled grain, shaded edges, a header band with its shadow and
// bronze glint, and the pixel frame 4 px outside all round. LIGHT (windows
// docked at the HUD's edges): a translucent veil, the header band and the
// pixel frame around the header band only, so the world shows through.

#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/StyleBox.h"
#include "engine/ui/StyleBoxTexture.h"

namespace game {

class WindowFrameStyle : public engine::StyleBox {
public:
    enum class Mode { SOLID = 0, LIGHT = 1 };

    static constexpr const char* FRAME_TEXTURE = "assets/images/ui/minimap_refined/minimap_frame_9slice.png";
    static constexpr const char* GRAIN_TEXTURE = "assets/images/ui/minimap_refined/window_grain.png";
    static constexpr float FRAME_SLICE = 10.0f;
    static constexpr float FRAME_OUTSET = 4.0f;
    static constexpr float EDGE_SHADE_WIDTH = 18.0f;
    static constexpr engine::Color GRAIN_STRENGTH{1.0f, 1.0f, 1.0f, 0.35f};
    static constexpr engine::Color BODY_TOP{0.16f, 0.125f, 0.09f, 0.9f};
    static constexpr engine::Color BODY_BOTTOM{0.1f, 0.078f, 0.056f, 0.9f};
    static constexpr engine::Color EDGE_SHADE{0.0f, 0.0f, 0.0f, 0.35f};
    static constexpr engine::Color VEIL_COLOR{0.024f, 0.02f, 0.016f, 0.5f};
    static constexpr engine::Color HEADER_TOP{0.115f, 0.086f, 0.056f, 0.98f};
    static constexpr engine::Color HEADER_BOTTOM{0.062f, 0.046f, 0.03f, 0.98f};
    static constexpr engine::Color LIGHT_HEADER_TOP{0.115f, 0.086f, 0.055f, 0.95f};
    static constexpr engine::Color LIGHT_HEADER_BOTTOM{0.055f, 0.042f, 0.028f, 0.95f};
    static constexpr engine::Color HEADER_SHADOW{0.016f, 0.004f, 0.0f, 1.0f};
    static constexpr engine::Color GLINT_COLOR{0.44f, 0.29f, 0.15f, 0.9f};
    static constexpr engine::Color HAIRLINE_COLOR{0.44f, 0.29f, 0.15f, 0.45f};

    explicit WindowFrameStyle(Mode mode = Mode::SOLID, float header_height = 24.0f);

    Mode mode = Mode::SOLID;
    float header_height = 24.0f;
    float title_outset = 0.0f;  // the drawn rectangle reaches this far above the given one

    void draw(engine::CanvasItem& item, const engine::Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<engine::StyleBox> duplicate() const override {
        return std::make_shared<WindowFrameStyle>(*this);
    }
    // Tests and the gallery may lay another grain under the body.
    void set_grain(engine::TextureRef grain) { _grain = std::move(grain); }

private:
    void _draw_solid(engine::CanvasItem& item, const engine::Rect2& rect) const;
    void _draw_light(engine::CanvasItem& item, const engine::Rect2& rect) const;

    engine::StyleBoxTexture _frame;
    engine::TextureRef _grain;
};

}  // namespace game
