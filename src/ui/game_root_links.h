#pragma once
// What the interface needs of the game scene's root (the first node of the group
// "game", else /root/Game): its menu and camera, the own character and its
// targets, the skill picks and approaches, the pause, the settings it applies and
// the way out. The root implements it; the interface never includes the root.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Vector2i.h"

namespace engine {
class Node2D;
class SceneTree;
}  // namespace engine

namespace game {

class Entity;
class GameCamera;
class GameMap;
class LocalPlayer;
class RadialMenu;

class GameRootLinks {
public:
    // The game scene's root in this tree, or null.
    [[nodiscard]] static GameRootLinks* of_tree(const engine::SceneTree* tree);

    // The root itself, as the node it is.
    [[nodiscard]] virtual engine::Node2D* root_node() = 0;
    [[nodiscard]] virtual RadialMenu* radial_menu() const = 0;
    [[nodiscard]] virtual GameCamera* game_camera() const = 0;
    [[nodiscard]] virtual LocalPlayer* local_player() const = 0;
    // The world map, none where a stand-in root has no map.
    [[nodiscard]] virtual GameMap* game_map() const { return nullptr; }
    [[nodiscard]] virtual Entity* current_target() const = 0;
    [[nodiscard]] virtual std::int64_t support_target_id() const = 0;
    virtual bool toggle_support_target_by_id(std::int64_t player_id) = 0;

    virtual bool begin_skill_tile_targeting(const std::string& skill_id, int max_range, int effect_radius = 0,
                                            const std::string& effect_scope = "", int effect_max_targets = 0,
                                            const std::string& targeting_type = "tile",
                                            const std::vector<engine::Vector2i>& tile_offsets = {}) = 0;
    virtual bool cancel_skill_tile_targeting(bool emit_cancelled = true) = 0;
    [[nodiscard]] virtual bool is_skill_tile_targeting(const std::string& skill_id = "") const = 0;
    // False when the skill walks to nobody (the caller sends it itself); true when taken over.
    virtual bool request_entity_skill_cast(const std::string& skill_id, std::int64_t target_id, int cast_range) = 0;
    virtual bool cancel_pending_entity_skill(const std::string& reason = "superseded") = 0;

    virtual void toggle_debug_grid(bool enabled) = 0;
    virtual void toggle_shadows(bool enabled) = 0;
    virtual void logout_to_login() = 0;

    bool is_paused = false;  // the menu is open and the own character takes no input; the world goes on

    engine::Signal<const std::string&, engine::Vector2i, std::int64_t> skill_tile_selected;
    engine::Signal<const std::string&> skill_tile_target_cancelled;
    engine::Signal<const std::string&, engine::Vector2i, const std::string&> skill_tile_target_rejected;
    engine::Signal<Entity*, Entity*> support_target_changed;
    engine::Signal<const std::string&, std::int64_t> entity_skill_cast_ready;
    engine::Signal<const std::string&, std::int64_t, const std::string&> entity_skill_approach_cancelled;

protected:
    ~GameRootLinks() = default;
};

}  // namespace game
