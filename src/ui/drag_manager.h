#pragma once
// Carries a world drag: a ground item or a map object picked up with the left button
// follows the pointer as a small picture until the left release, which turns it into
// a pickup into the backpack or equipment, a throw onto another cell, or a shove of
// the object. Takes pointer motion and the left release in the input stage, before the
// interface and the world, while a drag runs. A drag never outlives the game scene,
// the window's focus or a release outside the window: it then ends with nothing asked.
// Hover, push gestures and the scene's own drags read `is_dragging` and stand back.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "engine/core/Node.h"
#include "src/entities/drag_state_links.h"

namespace engine {
class CanvasLayer;
class Texture2D;
class TextureRect;
}  // namespace engine

namespace game {

class DragDropLinks;

class DragManager : public engine::Node, public DragStateLinks {
public:
    using TextureRef = std::shared_ptr<const engine::Texture2D>;
    static constexpr std::string_view NODE_NAME = "DragManager";
    static constexpr int LAYER = 100;
    static constexpr float PREVIEW_SIZE = 32.0f;
    static constexpr float PREVIEW_ALPHA = 0.8f;
    // A pile's count comes from the server: it never sizes a chooser past this.
    static constexpr std::int64_t MAX_PILE = 1'000'000;
    static constexpr std::string_view SOURCE_WORLD = "world";
    static constexpr std::string_view SOURCE_OBJECT = "object";
    static constexpr const char* PICKUP_TITLE = "SPLIT_STACK_PICKUP_TITLE";
    static constexpr const char* PICKUP_OK = "ACTION_PICKUP";

    // The drag under way: a ground item ("world": node and id) or a map object
    // ("object": definition id, anchor cell, floor).
    struct DragData {
        std::string_view source;  // SOURCE_WORLD, SOURCE_OBJECT, or empty when idle
        engine::ObjectRef<engine::Node> node;
        std::int64_t id = 0;
        std::int32_t object_id = 0;
        engine::Vector2i cell;
        int floor = 0;
        [[nodiscard]] bool empty() const { return source.empty(); }
        [[nodiscard]] engine::Value to_value() const;
    };

    DragManager();
    ~DragManager() override;
    [[nodiscard]] static DragManager* get();

    [[nodiscard]] bool is_dragging() const override { return _dragging; }
    [[nodiscard]] const DragData& drag_data() const { return _data; }
    [[nodiscard]] engine::TextureRect* drag_preview() const;
    [[nodiscard]] engine::CanvasLayer* drag_layer() const;

    // Each refused (false) while a drag runs or the own character is dead.
    bool start_drag_world_item(engine::Node* item_node, std::int64_t item_id, TextureRef icon);
    bool start_drag_object(std::int32_t object_id, engine::Vector2i cell, int floor, TextureRef icon);
    void stop_drag();

    engine::Signal<const DragData&> drag_started;
    engine::Signal<const DragData&> drag_ended;  // a copy of the finished drag

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    bool _start(DragData data, const TextureRef& icon);
    void _place_preview(engine::Vector2 screen);
    void _drop(engine::Vector2 screen);
    void _drop_world_item(DragDropLinks& links, engine::Node& scene, engine::Vector2 screen);
    [[nodiscard]] engine::Node* _scene() const;
    [[nodiscard]] bool _inside_window(engine::Vector2 screen) const;

    bool _dragging = false;
    DragData _data;
    engine::ObjectRef<engine::CanvasLayer> _layer;
    engine::ObjectRef<engine::TextureRect> _preview;
    engine::ObjectRef<engine::Node> _drag_scene;  // the scene the drag started in
};

}  // namespace game
