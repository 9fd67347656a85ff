#pragma once
// A ground item: an item lying on a tile, in that tile's pile. It takes its place in
// the pile from the order the server sent, lifts its picture by what lies below it,
// and asks the map-object layer to draw it among the objects while it lies lifted
// (on a table, a pallet), to give it back while it lies on the ground. Loot drops
// float in a bubble of their rarity; items reserved for another player are tinted;
// torches and bonfires run their charge states and shine. Its menu offers look,
// link, pick up and light or extinguish.
//
//   WorldItem / BubbleSprite (behind), Sprite (the icon), BubbleFront (over it)

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Node2D.h"
#include "engine/render/Sprite2D.h"
#include "src/effects/effect_floor.h"

namespace engine {
class Material;
}

namespace game {

class TileLight;
class TileStack;

class WorldItem : public engine::Node2D, public EffectFloor {
public:
    using Value = engine::Value;

    // The map-object layer, from the tree's root.
    static constexpr std::string_view LAYER_PATH = "Game/World/SpriteObjects";
    static constexpr std::string_view SPRITE_NODE = "Sprite";
    static constexpr std::string_view BUBBLE_BACK_NODE = "BubbleSprite";
    static constexpr std::string_view BUBBLE_FRONT_NODE = "BubbleFront";
    static constexpr std::string_view LIGHT_NODE = "Light";

    static constexpr engine::Color RESERVED_TINT{1.0f, 0.55f, 0.55f, 0.55f};
    static constexpr double FLOAT_AMPLITUDE = 3.0;
    static constexpr double FLOAT_SPEED = 2.0;
    static constexpr int BUBBLE_FRAMES = 16;
    static constexpr double BUBBLE_FPS = 10.0;
    static constexpr double FLOATING_ICON_SIZE = 16.0;
    static constexpr int GROUND_ITEM_Z = -1;
    static constexpr double LIGHT_POLL_S = 0.5;
    static constexpr double SCATTER_PX = 6.0;
    static constexpr int MAX_SOCKETS = 6;
    // The bubble's diameter in px for a rarity; 15 (common) for any other text.
    [[nodiscard]] static int bubble_diameter(std::string_view rarity);

    explicit WorldItem(std::int64_t item_id, std::string name = "WorldItem");
    ~WorldItem() override;

    // --- what others read ---
    std::int64_t item_id = 0;
    std::string def_id;
    std::int64_t quantity = 1;
    std::string quality = "common";
    int sockets = 0;
    Value socketed = Value::array();
    bool interactive = true;  // takes pointer input: shown and on the local character's floor
    bool is_floating = false;
    std::int64_t reserved_for = 0;
    [[nodiscard]] engine::Vector2i grid_pos() const { return _grid_pos; }
    [[nodiscard]] int z() const { return _z; }
    [[nodiscard]] int effect_floor() const override { return _z; }
    // Its place in the tile's pile, 0 at the bottom; UNKNOWN_TOP when the server's order lacks it.
    [[nodiscard]] int stack_pos() const { return _stack_pos; }
    [[nodiscard]] engine::Vector2 base_pos() const { return _base_pos; }
    [[nodiscard]] engine::Vector2 scatter_offset() const { return _scatter_offset; }
    [[nodiscard]] double float_time() const { return _float_time; }
    [[nodiscard]] engine::Vector2 base_sprite_scale() const { return _base_sprite_scale; }
    [[nodiscard]] engine::Sprite2D* sprite() const;
    [[nodiscard]] engine::Sprite2D* bubble_back() const;
    [[nodiscard]] engine::Sprite2D* bubble_front() const;
    [[nodiscard]] TileLight* light() const;
    // The run state of a light source (remaining_ms, active, received_msec); empty for others.
    [[nodiscard]] const Value& run_state() const { return _run; }
    [[nodiscard]] const std::string& light_state() const { return _light_state; }

    // Older names, kept for callers written before the fields above.
    [[nodiscard]] engine::Vector2i tile() const { return _grid_pos; }
    [[nodiscard]] int floor() const { return _z; }
    [[nodiscard]] int pile_position() const { return _stack_pos; }
    [[nodiscard]] engine::Sprite2D* picture() const { return sprite(); }

    // --- set-up and updates ---
    void setup(std::int64_t id, const std::string& item_def, engine::Vector2i grid, int floor_z,
               std::int64_t count, bool floating = false, int socket_count = 0,
               const Value& socketed_ids = Value::array(), std::int64_t reserved = 0,
               const Value& run = Value::object());
    // A later entry: each part only when its key is there, except the reservation.
    void update_from_delta(const Value& entry);
    // Each takes the place in the pile, the lift and the layer's part again.
    void set_tile(engine::Vector2i tile);
    void set_floor(int floor_z);
    // The review sheets pose items by hand: a chosen scatter and float phase, then the item
    // placed again on its tile with them.
    void set_scatter_offset(engine::Vector2 offset) { _scatter_offset = offset; }
    void set_float_time(double float_time) { _float_time = float_time; }
    void _apply_grid() { _place(_grid_pos); }

    // --- its menu and actions (world_item_menu.cpp) ---
    // The choices its menu offers, in order (records of label, action, icon; the tile's action last).
    [[nodiscard]] std::vector<Value> menu_options() const;
    // Opens its menu through the scene's radial menu when there is one; the choices offered.
    std::vector<Value> show_menu();
    // Every pick of the radial menu reaches every listener: this item acts only on its own.
    void _on_option_selected(const std::string& action, const engine::Node* target);
    void request_pickup();
    void toggle_light();
    void inspect();
    // Copies the item's chat label to the clipboard; false when the catalog does not know the item.
    bool copy_link();
    // A world drag of this item: started (drawn at half opacity, its tint kept) and ended (its own tint again).
    void _on_drag_started();
    void _on_drag_ended();
    [[nodiscard]] bool is_burning_bonfire() const;

    void _process(double delta) override;

private:
    void _place(engine::Vector2i grid);
    void _settle();
    void _on_tile_changed(int x, int y, int z);
    void _apply_tint();
    void _set_icon(const engine::TextureRef& icon);
    void _start_floating();
    void _update_processing();
    // --- light sources (world_item_light.cpp) ---
    void _take_run_state(const Value& entry);
    void _refresh_light();
    void _apply_light_record(const Value& light);

    engine::Vector2i _grid_pos;
    int _z = 0;
    int _stack_pos = 0;
    engine::Vector2i _carry;
    int _pad = 0;
    engine::Vector2 _base_pos;
    engine::Vector2 _scatter_offset;
    double _float_time = 0.0;
    engine::Vector2 _base_sprite_scale{1.0f, 1.0f};
    Value _run = Value::object();
    std::string _light_state;
    bool _light_state_known = false;
    double _poll_s = 0.0;
    engine::ObjectRef<TileLight> _light;
    std::shared_ptr<engine::Material> _unlit_material;
    engine::ObjectRef<TileStack> _piles;  // the service it lies in, and listens to
};

}  // namespace game
