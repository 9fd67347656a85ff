// The registry's hover: what the pointer is on this frame (a character on the contact
// floor, else a map object with an action), its pulsing tint or the object's highlight,
// and the hover card's target. Everything stands back while the game is paused, the
// pointer is over the interface, something is dragged or a ping gesture runs.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/render/Viewport.h"
#include "engine/ui/DropZone.h"
#include "engine/ui/Gui.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/npc_interaction.h"
#include "src/entities/registry_sweep.h"
#include "src/entities/remote_player.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/core/global.h"
#include "src/stores/team_pings.h"
#include "src/systems/entity_manager.h"
#include "src/entities/game_scene_links.h"
#include "src/systems/hover_card_view.h"
#include "src/world/sprite_object_db.h"

namespace game {

using engine::Vector2;

namespace {

constexpr engine::Color NORMAL_TINT{1.0f, 1.0f, 1.0f, 1.0f};

// The picture the tint multiplies.
engine::CanvasItem* main_sprite(Entity* entity) { return entity ? entity->anim() : nullptr; }

void tint(Entity* entity, const engine::Color& color) {
    if (engine::CanvasItem* sprite = main_sprite(entity)) sprite->set_modulate(color);
}

// A character's position in the world. Characters share a few parents (their containers,
// the map-object layer's bands), so each parent's world transform is worked out once per
// search rather than up the whole chain for every character.
class WorldPositions {
public:
    [[nodiscard]] Vector2 of(const Entity& entity) {
        const engine::Node* parent = entity.get_parent();
        if (parent != _parent) {
            _parent = parent;
            const auto* item = dynamic_cast<const engine::CanvasItem*>(parent);
            _to_world = item ? item->get_global_transform() : engine::Transform2D{};
        }
        return _to_world.xform(entity.get_position());
    }

private:
    const engine::Node* _parent = nullptr;
    engine::Transform2D _to_world;
};

// The nearest character of a registry that takes the pointer within `radius` (ties: the lower id).
template <class T, class Accept>
T* nearest_within(const EntityManager::Registry<T>& registry, Vector2 point, float radius, Accept accept) {
    const auto live = live_entries(registry, [](const T& entity) { return &entity.input_pickable; });
    T* best = nullptr;
    float best_distance = std::numeric_limits<float>::max();
    std::int64_t best_id = 0;
    WorldPositions positions;
    for (const auto& [id, entity] : live) {
        if (!entity->is_pickable() || entity->is_queued_for_deletion() || !accept(*entity)) continue;
        const float distance = (positions.of(*entity) - point).length();
        if (distance > radius) continue;
        if (distance < best_distance || (distance == best_distance && id < best_id)) {
            best = entity;
            best_distance = distance;
            best_id = id;
        }
    }
    return best;
}

// Changes with the NPC's look: the material it is tinted with and the frames it wears
// (materials are shared per set of colours, so another outfit in the same colours keeps one).
std::uint64_t look_identity(const NPCEntity& npc) {
    const engine::AnimatedSprite2D* sprite = npc.anim();
    if (!sprite || (!sprite->get_material() && !sprite->get_sprite_frames())) return 0;
    const std::size_t material = std::hash<const void*>{}(sprite->get_material().get());
    const std::size_t frames = std::hash<const void*>{}(sprite->get_sprite_frames().get());
    return static_cast<std::uint64_t>(material ^ (frames * 0x9E3779B97F4A7C15ull + 0x7F4A7C15ull + (material << 6)));
}

HoverCardTarget npc_card(NPCEntity* npc, const LocalPlayer* local) {
    HoverCardTarget card;
    card.npc = npc;
    card.can_talk = NpcInteraction::is_in_range(npc, local);
    card.key = "npc:" + std::to_string(npc->npc_external_id) + ":" + (card.can_talk ? "true" : "false") + ":" +
               std::to_string(look_identity(*npc));
    return card;
}

HoverCardTarget object_card(const SpriteObjectHit& hit, std::int64_t action_id) {
    HoverCardTarget card;
    card.object_id = hit.id;
    card.action_id = action_id;
    card.key = "sprite:(" + std::to_string(hit.cell.x) + ", " + std::to_string(hit.cell.y) + "):" +
               std::to_string(hit.floor) + ":" + std::to_string(hit.id);
    return card;
}

}  // namespace

float EntityManager::hover_brightness(std::uint64_t msec) {
    const double t = static_cast<double>(msec);
    return static_cast<float>(1.2 + 0.3 * (std::sin(t / 200.0) + 1.0) / 2.0);
}

bool EntityManager::_hover_suppressed(bool is_paused) const {
    if (is_paused) return true;
    engine::SceneTree* tree = get_tree();
    if (const engine::Gui* gui = engine::Gui::find(tree)) {
        if (gui->is_dragging()) return true;
        // What the interface found under the pointer at its last move (picking again each
        // frame would walk every overhead display). The HUD's full-screen drop zone lies
        // over the world and counts as the world.
        const engine::Control* over = gui->get_hovered_control();
        if (over && !dynamic_cast<const engine::DropZone*>(over)) return true;
    }
    if (world_drag_running && world_drag_running()) return true;
    if (const TeamPings* pings = TeamPings::get(); pings && pings->is_gesture_active()) return true;
    if (const Global* global = Global::get()) {
        const Value enabled = global->graphics_setting("hover_enabled");
        if (enabled.is_boolean() && !enabled.get<bool>()) return true;
    }
    return false;
}

void EntityManager::_clear_hover() {
    tint(previous_hovered_entity.get(), NORMAL_TINT);
    tint(hovered_entity.get(), NORMAL_TINT);
    hovered_entity = nullptr;
    previous_hovered_entity = nullptr;
    if (GameMap* map = game_map.get()) map->clear_sprite_object_highlight();
    _hover_card_target = {};
    if (HoverCardView* card = _hover_card(false)) card->clear();
}

HoverCardView* EntityManager::_hover_card(bool create) {
    if (!_object_tooltip.get() && create) {
        engine::SceneTree* tree = get_tree();
        std::unique_ptr<engine::Node> layer = tree ? tree->instantiate(HoverCardView::SCENE) : nullptr;
        if (dynamic_cast<HoverCardView*>(layer.get())) _object_tooltip = add_child(std::move(layer));
    }
    return dynamic_cast<HoverCardView*>(_object_tooltip.get());
}

Entity* EntityManager::_entity_under(Vector2 world, int floor_z, HoverCardTarget& card) const {
    const auto any = [](const Entity&) { return true; };
    if (Monster* monster = nearest_within(monsters, world, HOVER_MONSTER_PX, any)) return monster;
    if (RemotePlayer* player = nearest_within(other_players, world, HOVER_PLAYER_PX, any)) return player;
    LocalPlayer* local = local_player();
    if (local && !local->is_queued_for_deletion() && (local->get_global_position() - world).length() <= HOVER_LOCAL_PX)
        return local;
    const auto on_floor = [floor_z](const NPCEntity& npc) { return npc.current_z == floor_z; };
    if (NPCEntity* npc = nearest_within(npcs, world, HOVER_NPC_PX, on_floor)) {
        card = npc_card(npc, local);
        return npc;
    }
    return nullptr;
}

void EntityManager::update_hover(bool is_paused, double frame_seconds) {
    if (_hover_suppressed(is_paused) || !GameSceneLinks::of_tree(get_tree())) {
        _clear_hover();
        return;
    }
    GameMap* map = game_map.get();
    const engine::Viewport* view = engine::Viewport::of_tree(get_tree());
    const Vector2 screen = view ? view->get_mouse_position() : Vector2{};
    const Vector2 world = map ? map->get_global_mouse_position() : screen;
    const LocalPlayer* local = local_player();
    const int floor_z = local ? local->current_z : 0;

    HoverCardTarget card;
    Entity* hovered = _entity_under(world, floor_z, card);
    bool usable_object = false;
    if (!hovered && map) {
        const SpriteObjectHit hit = map->find_sprite_object_at(world, floor_z);
        auto* objects = dynamic_cast<SpriteObjectDB*>(get_tree()->get_autoload(SpriteObjectDB::NODE_NAME));
        const std::int64_t action = !hit.empty() && objects ? objects->action_id(hit.id) : 0;
        if (action != 0) {
            usable_object = true;
            map->set_sprite_object_highlight(world, floor_z);
            card = object_card(hit, action);
        }
    }
    const engine::Input& input = engine::Input::get();
    if (input.is_mouse_button_pressed(engine::MouseButton::LEFT) || input.is_mouse_button_pressed(engine::MouseButton::RIGHT))
        card = {};

    _hover_card_target = card;
    if (HoverCardView* view_layer = _hover_card(!card.empty())) view_layer->track(card, screen, frame_seconds);
    if (!usable_object && map) map->clear_sprite_object_highlight();

    Entity* previous = previous_hovered_entity.get();
    if (previous && previous != hovered) tint(previous, NORMAL_TINT);
    if (hovered) {
        const float b = hover_brightness(engine::Clock::ticks_msec());
        tint(hovered, {b, b, b, 1.0f});
    }
    hovered_entity = hovered;
    previous_hovered_entity = hovered;
}

}  // namespace game
