/*
 * Runs one drag at a time through a single set of state: the drag's data, its preview picture and
 * the scene it began in. Starting a drag fills that state and switches on the per-frame check;
 * pointer motion then moves the preview, and a left release inside the window is turned into a
 * request to the scene through DragDropLinks. Each way a drag ends goes through stop_drag, which
 * clears the state and then announces the end. A drop on a splittable pile may open a dialog whose
 * answer arrives after the drag is over, so that answer relies on captured values and fresh
 * lookups.
 */
#include "src/ui/drag_manager.h"
#include "src/core/autoload.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TextureRect.h"
#include "src/services/local_player_flags.h"
#include "src/ui/drag_drop_links.h"
#include "src/core/global.h"
#include "src/ui/item_drop_target.h"
#include "src/entities/split_stack_opener.h"

namespace game {

using engine::Value;
using engine::Vector2;
using engine::Vector2i;

namespace {

constexpr const char* GAME_GROUP = "game";
constexpr const char* PANEL_PATH = "UI/HUD/Control/EquipmentPanel";
constexpr const char* DIALOG_PATH = "UI/HUD/SplitStackDialog";
// The mask holds button number n at bit n - 1, hence the shift by one less than the enum value.
constexpr std::uint32_t LEFT_BIT = 1u << (static_cast<unsigned>(engine::MouseButton::LEFT) - 1);

// Cells are 32 world units wide. Flooring before the cast keeps negative positions right: x = -1
// gives cell -1, where a bare cast would give 0 and merge two cells; x = 63 gives 1 and x = 64
// gives 2.
Vector2i cell_of(Vector2 world) {
    return {static_cast<int>(std::floor(world.x / 32.0f)), static_cast<int>(std::floor(world.y / 32.0f))};
}

// Gives null when the node at the path is not a T, so callers test the result before use.
template <class T>
T* scene_part(engine::Node& scene, const char* path) {
    return dynamic_cast<T*>(scene.get_node(path));
}

}  // namespace

// The world form carries only the id, not the node reference; an idle drag gives an empty object.
Value DragManager::DragData::to_value() const {
    if (source == SOURCE_WORLD) return {{"source", source}, {"id", id}};
    if (source == SOURCE_OBJECT)
        return {{"source", source},
                {"object", {{"id", object_id}, {"cell", Value::array({cell.x, cell.y})}, {"floor", floor}}}};
    return Value::object();
}

DragManager::DragManager() : engine::Node(std::string(NODE_NAME)) { set_process_input(true); }

DragManager::~DragManager() = default;

DragManager* DragManager::get() { return autoload_as<DragManager>(NODE_NAME); }

engine::TextureRect* DragManager::drag_preview() const { return _preview.get(); }
engine::CanvasLayer* DragManager::drag_layer() const { return _layer.get(); }

void DragManager::_ready() {
    // Frame processing runs only during a drag: _start turns it on and stop_drag turns it off.
    set_process(false);
    auto* layer = add_new<engine::CanvasLayer>("DragLayer");
    layer->set_layer(LAYER);
    _layer = layer;
    if (engine::SceneTree* tree = get_tree())
        tree->node_removed.connect(this, [this](engine::Node* node) {
            if (_dragging && node == _drag_scene.get()) stop_drag();
        });
}

engine::Node* DragManager::_scene() const {
    engine::SceneTree* tree = get_tree();
    return tree ? tree->get_first_node_in_group(GAME_GROUP) : nullptr;
}

bool DragManager::start_drag_world_item(engine::Node* item_node, std::int64_t item_id, TextureRef icon) {
    DragData data;
    data.source = SOURCE_WORLD;
    data.node = item_node;
    data.id = item_id;
    return _start(std::move(data), icon);
}

bool DragManager::start_drag_object(std::int32_t object_id, Vector2i cell, int floor, TextureRef icon) {
    DragData data;
    data.source = SOURCE_OBJECT;
    data.object_id = object_id;
    data.cell = cell;
    data.floor = floor;
    return _start(std::move(data), icon);
}

// Both refusals come before any state changes, so a rejected start leaves a running drag as it
// was. Without a layer the drag still runs, just with no picture.
bool DragManager::_start(DragData data, const TextureRef& icon) {
    if (_dragging) return false;
    engine::SceneTree* tree = get_tree();
    const auto* own = tree ? dynamic_cast<const LocalPlayerFlags*>(tree->get_first_node_in_group(LocalPlayerFlags::GROUP))
                           : nullptr;
    if (own && own->character_dead()) return false;
    _dragging = true;
    _data = std::move(data);
    _drag_scene = _scene();
    if (engine::TextureRect* old = _preview.get()) old->queue_free();
    if (engine::CanvasLayer* layer = _layer.get()) {
        auto* preview = layer->add_new<engine::TextureRect>("DragPreview");
        preview->set_texture(icon);
        preview->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
        preview->set_stretch_mode(engine::TextureRect::StretchMode::SCALE);
        preview->set_size({PREVIEW_SIZE, PREVIEW_SIZE});
        preview->set_modulate({1.0f, 1.0f, 1.0f, PREVIEW_ALPHA});
        preview->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
        _preview = preview;
        // Placed at once, since the next placement comes only with the next pointer motion.
        _place_preview(engine::Input::get().get_mouse_position());
    }
    set_process(true);
    // Emitted once the state is complete, so listeners already see the drag as running.
    drag_started.emit(_data);
    return true;
}

// Can be called while idle: it then resets the state again but emits nothing.
void DragManager::stop_drag() {
    if (engine::TextureRect* preview = _preview.get()) preview->queue_free();
    _preview = nullptr;
    const bool was = _dragging;
    // Copied before the reset and emitted after it, so listeners get the finished drag's data
    // while is_dragging already reads false.
    const DragData finished = _data;
    _dragging = false;
    _data = DragData{};
    _drag_scene = nullptr;
    set_process(false);
    if (was) drag_ended.emit(finished);
}

void DragManager::_place_preview(Vector2 screen) {
    // Centres the picture on the pointer: with a size of 32, a pointer at (100, 100) puts the
    // corner at (84, 84).
    if (engine::TextureRect* preview = _preview.get())
        preview->set_position(screen - Vector2{PREVIEW_SIZE, PREVIEW_SIZE} * 0.5f);
}

// With no viewport to measure against, the point counts as inside.
bool DragManager::_inside_window(Vector2 screen) const {
    const engine::Viewport* view = engine::Viewport::of_tree(get_tree());
    return !view || view->get_visible_rect().has_point(screen);
}

void DragManager::_process(double /*delta*/) {
    if (!_dragging) return;
    // Focus lost mid-drag: the release will land elsewhere, so nothing is asked.
    const Global* global = Global::get();
    const engine::WindowControl* window = global ? global->window() : nullptr;
    // With no window object the focus test is skipped, but a vanished scene still ends the drag.
    if ((window && !window->has_focus()) || !_drag_scene.get()) stop_drag();
}

void DragManager::_input(engine::InputEvent& event) {
    if (!_dragging) return;
    if (const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
        event.set_handled(true);
        // A motion without the left button held means its release never reached the window.
        if ((motion->button_mask & LEFT_BIT) == 0) {
            if (engine::Gui* gui = engine::Gui::find(get_tree())) gui->release_taken_elsewhere(engine::MouseButton::LEFT);
            return stop_drag();
        }
        _place_preview(motion->position);
        return;
    }
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    // Other buttons and left presses pass on unhandled, even during a drag.
    if (!button || button->button != engine::MouseButton::LEFT || button->pressed) return;
    event.set_handled(true);
    // The GUI never sees this release: the capture its press took there ends now, or the next
    // click on a window would still go to the control the drag began over.
    if (engine::Gui* gui = engine::Gui::find(get_tree())) gui->release_taken_elsewhere(engine::MouseButton::LEFT);
    // The drop must come before stop_drag, which wipes the _data that _drop reads.
    if (_inside_window(button->position)) _drop(button->position);
    stop_drag();
}

void DragManager::_drop(Vector2 screen) {
    engine::Node* scene = _scene();
    auto* links = dynamic_cast<DragDropLinks*>(scene);
    if (!scene || !links) return;
    if (_data.source == SOURCE_WORLD) return _drop_world_item(*links, *scene, screen);
    if (_data.source != SOURCE_OBJECT) return;
    const auto* panel = scene_part<ItemDropTarget>(*scene, PANEL_PATH);
    // An object released over the visible panel stays put; otherwise it would be moved to the cell
    // behind the panel.
    if (panel && panel->drop_target_visible() && panel->drop_target_contains(screen)) return;
    links->request_object_move(_data.object_id, _data.cell, _data.floor, cell_of(links->screen_to_world(screen)));
}

void DragManager::_drop_world_item(DragDropLinks& links, engine::Node& scene, Vector2 screen) {
    const engine::Node* node = _data.node.get();
    if (!node || node->is_queued_for_deletion()) return;
    const std::int64_t id = _data.id;
    // Read at the moment of the drop, because the pile may have moved, changed or gone since the
    // drag began.
    const DragDropLinks::GroundItem item = links.ground_item_state(id);
    if (!item.found) return;
    // Bounds the count at both ends: 0 becomes 1, and 2,500,000 becomes 1,000,000.
    const std::int64_t count = std::clamp<std::int64_t>(item.quantity, 1, MAX_PILE);
    const bool splits = count > 1 && !item.floating;
    SplitStackOpener* dialog = scene_part<SplitStackOpener>(scene, DIALOG_PATH);
    // The confirmation acts on the item it was opened for, and only while the registry still holds it there.
    const auto confirm = [id, cell = item.cell, floor = item.floor, count](auto request) {
        return [id, cell, floor, count, request](std::int64_t chosen) {
            // Looked up afresh, with neither the manager nor the scene captured, because the
            // dialog can answer long after the drop, when either may be gone.
            DragManager* self = DragManager::get();
            auto* links_now = self ? dynamic_cast<DragDropLinks*>(self->_scene()) : nullptr;
            if (!links_now) return;
            const DragDropLinks::GroundItem now = links_now->ground_item_state(id);
            if (!now.found || now.cell != cell || now.floor != floor) return;
            // The choice is held to the count seen at the drop: with a pile of 5, an answer of 7
            // asks for 5 and 0 asks for 1.
            request(*links_now, id, cell, floor, std::clamp<std::int64_t>(chosen, 1, count));
        };
    };

    const auto* panel = scene_part<ItemDropTarget>(scene, PANEL_PATH);
    if (panel && panel->drop_target_visible() && panel->drop_target_contains(screen)) {
        Value to = Value::object();
        const int slot = panel->get_slot_under_mouse();
        // A slot of 0 or more is an equipment slot; a negative one means the pointer may be over a
        // container instead.
        if (slot >= 0) to = {{"loc", "equip"}, {"tab", 0}, {"slot", slot}};
        else to = panel->get_container_location_under_mouse();
        // An empty destination would let the server choose the place, so a release on a part of
        // the panel that names none asks for nothing.
        if (!to.is_object() || to.empty()) return;
        // Equipment slots never open the chooser: a pile dropped there is requested whole, with
        // quantity 0.
        if (splits && slot < 0 && dialog) {
            dialog->open(count, confirm([to](DragDropLinks& l, std::int64_t i, Vector2i c, int f, std::int64_t q) {
                             l.request_item_pickup(i, c, f, to, q);
                         }),
                         PICKUP_TITLE, PICKUP_OK);
            return;
        }
        links.request_item_pickup(id, item.cell, item.floor, to, 0);
        return;
    }
    const Vector2i target = cell_of(links.screen_to_world(screen));
    if (splits && dialog) {
        dialog->open(count, confirm([target](DragDropLinks& l, std::int64_t i, Vector2i c, int f, std::int64_t q) {
            l.request_ground_move(i, c, f, target, q);
        }));
        return;
    }
    // Reached by single items, floating ones, and piles when the scene has no dialog; the request
    // then carries 0 instead of a chosen amount.
    links.request_ground_move(id, item.cell, item.floor, target, 0);
}

}  // namespace game
