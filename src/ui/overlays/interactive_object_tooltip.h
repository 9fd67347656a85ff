#pragma once
// The hover card layer (screen layer 1000, under the ping wheel): when the registry's
// target has rested for HOVER_DELAY the card is built, transparent for one frame so it
// can take its size, then shown beside the pointer, flipped to the other side near the
// screen's edges. Another target, a changed language, an empty target or `clear` drops it.

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/render/CanvasLayer.h"
#include "src/systems/hover_card_view.h"

namespace engine {
class Control;
}

namespace game {

struct HoverCardInfo;

class InteractiveObjectTooltip : public engine::CanvasLayer, public HoverCardView {
public:
    static constexpr int LAYER = 1000;
    static constexpr double HOVER_DELAY = 0.45;
    static constexpr float WIDTH = 340.0f;  // the card's least width
    static constexpr float SCREEN_MARGIN = 8.0f;
    static constexpr float CURSOR_OFFSET = 20.0f;  // right of and below the pointer
    static constexpr float FLIP_GAP = 16.0f;       // between the pointer and a flipped card
    static constexpr engine::Color CATEGORY_COLOR{0.92f, 0.54f, 0.22f};

    InteractiveObjectTooltip();

    void track(const HoverCardTarget& target, engine::Vector2 cursor, double frame_seconds) override;
    void clear() override;

    // The card's panel "InteractiveObjectTooltip"; it and all within it let the pointer through.
    [[nodiscard]] static std::unique_ptr<engine::Control> build_card(const HoverCardInfo& info);
    // Where a card of `size` goes for the pointer at `cursor` on a screen of `screen`, in whole pixels.
    [[nodiscard]] static engine::Vector2 place(engine::Vector2 cursor, engine::Vector2 size, engine::Vector2 screen);

    [[nodiscard]] engine::Control* card() const;
    [[nodiscard]] const std::string& target_key() const { return _key; }

private:
    void _place_at(engine::Control& card, engine::Vector2 cursor);

    std::string _key;
    std::string _locale;
    double _hovered_seconds = 0.0;
    engine::ObjectRef<engine::Control> _card;
};

}  // namespace game
