#pragma once
// A self-drawn schematic map of a carrier's journeys: the origin as a diamond, one numbered
// marker per destination and a route to each (dashed, solid for the selected one), with one
// caption. When every place has world coordinates on one map, the markers keep their
// relative places stretched over the panel; otherwise they stand on an ellipse around the
// origin. Markers are pushed apart to 48 px where there is room. The panel reports hover
// and presses on markers; its owner decides the selection and hands it back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"

namespace engine {
class Font;
}

namespace game {

class TravelMapPanel : public engine::Control {
public:
    static constexpr float HIT_SIZE = 44.0f;
    static constexpr float MAP_PADDING = 34.0f;
    static constexpr float MARKER_SPACING = 48.0f;
    static constexpr int MAX_RINGS = 8;
    // A list longer than this is cut: the panel never has room for more markers.
    static constexpr std::size_t MAX_DESTINATIONS = 300;

    static constexpr engine::Color BACKGROUND{0x14 / 255.0f, 0x11 / 255.0f, 0x0d / 255.0f};
    static constexpr engine::Color GRID{0x2a / 255.0f, 0x22 / 255.0f, 0x19 / 255.0f};
    static constexpr engine::Color ROAD{0x5e / 255.0f, 0x52 / 255.0f, 0x42 / 255.0f};
    static constexpr engine::Color INK{0xe6 / 255.0f, 0xe4 / 255.0f, 0xd9 / 255.0f};
    static constexpr engine::Color MUTED{0x9e / 255.0f, 0x99 / 255.0f, 0x8c / 255.0f};
    static constexpr engine::Color PIN_IDLE{0x9a / 255.0f, 0x91 / 255.0f, 0x7f / 255.0f};
    static constexpr engine::Color PIN_HOVER{0xe2 / 255.0f, 0xc6 / 255.0f, 0x8c / 255.0f};
    static constexpr engine::Color PIN_SELECTED{0xc4 / 255.0f, 0xaa / 255.0f, 0x73 / 255.0f};
    static constexpr engine::Color PIN_CURRENT{0xc4 / 255.0f, 0xaa / 255.0f, 0x73 / 255.0f};
    static constexpr engine::Color CAPTION_GROUND{0x17 / 255.0f, 0x13 / 255.0f, 0x0e / 255.0f};
    static constexpr engine::Color CAPTION_BORDER{0x4d / 255.0f, 0x33 / 255.0f, 0x1a / 255.0f};

    // Where the origin and the markers go in a panel of `size` (no markers when it is too small).
    struct Placement {
        engine::Vector2 origin;
        std::vector<engine::Vector2> markers;
        std::int64_t candidates_tested = 0;  // ring and grid points looked at while separating
    };
    [[nodiscard]] static Placement place(engine::Vector2 size, const engine::Value& destinations,
                                         const engine::Value& origin);
    // A place's coordinates: its `position` dictionary when it has one, else itself.
    [[nodiscard]] static bool has_coordinates(const engine::Value& record);
    [[nodiscard]] static bool is_current(const engine::Value& destination, const engine::Value& origin);
    // The translated `label_key`, else the id in capitalised words ("north_gate2" -> "North Gate 2").
    [[nodiscard]] static std::string destination_name(const engine::Value& destination);
    [[nodiscard]] static std::string capitalised_words(const std::string& id);

    TravelMapPanel();

    void set_destinations(const engine::Value& destinations, const engine::Value& origin = engine::Value::object());
    void set_selected_index(int index);
    void set_hovered_index(int index);
    [[nodiscard]] int get_selected_index() const { return _selected; }
    [[nodiscard]] int get_hovered_index() const { return _hovered; }
    [[nodiscard]] int get_marker_count() const { return static_cast<int>(_markers.size()); }
    [[nodiscard]] engine::Vector2 get_marker_position(int index) const;
    [[nodiscard]] engine::Rect2 get_marker_hit_rect(int index) const;
    [[nodiscard]] engine::Vector2 get_origin_position() const { return _origin_centre; }
    // The marker under a point of the panel, the later one on top; -1 for none.
    [[nodiscard]] int marker_at(engine::Vector2 point) const;
    // The caption text as drawn: cut with "…" to `max_width` at size 13.
    [[nodiscard]] static std::string fitted_caption(engine::Font& font, const std::string& text, float max_width);

    engine::Signal<int> destination_hovered;
    engine::Signal<int> destination_selected;

    void _gui_input(engine::InputEvent& event) override;
    void _draw() override;

protected:
    void _on_resized() override;

private:
    void _rebuild_positions();
    void _on_pointer_left();
    [[nodiscard]] std::string _name_of(int index) const;
    void _draw_marker_caption(engine::Font& font, engine::Vector2 center, const std::string& text, const engine::Color& colour);

    engine::Value _destinations = engine::Value::array();
    engine::Value _origin = engine::Value::object();
    std::vector<engine::Vector2> _markers;
    engine::Vector2 _origin_centre;
    int _selected = -1;
    int _hovered = -1;
};

}  // namespace game
