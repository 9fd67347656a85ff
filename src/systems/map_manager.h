#pragma once
// Keeps the map in step with the local character: when its cell changes, the map's
// window of chunks and its floor occlusion move with it and the map-object layer
// learns which character's covering objects to fade. It makes the death screen once,
// as soon as the scene's root is in its group, and applies a change of map that a
// world update announces (the map rebuilt at once, the registry emptied).

#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"

namespace game {

class EntityManager;
class GameMap;
class MinimapLinks;

class MapManager : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "MapManager";

    MapManager();

    void set_map(GameMap* map);
    [[nodiscard]] GameMap* map() const;
    engine::ObjectRef<EntityManager> entity_manager;
    engine::ObjectRef<engine::Node> minimap;
    std::string current_map_name;

    // Chooses the map: by name when the packaged folder of that name exists (true), else
    // by id (a name that names no packaged map is warned about, never a void world).
    bool select_map(const std::string& map_name, int map_id);
    // "dark_forest" -> "Dark Forest".
    [[nodiscard]] static std::string title_words(std::string_view name);

    // The local character stands on (or steps to) this cell of this floor now.
    void on_local_player_position_changed(engine::Vector2i cell, int floor_z);
    void on_local_player_move_started(engine::Vector2i cell, int floor_z);
    void on_map_changed(const engine::Value& map);
    void update_minimap_label(int map_id);
    // Creates the death screen once, under the root's "UI"; a later call tries again without a root.
    void ensure_death_screen();
    [[nodiscard]] engine::Node* death_screen() const { return _death_screen.get(); }

private:
    [[nodiscard]] MinimapLinks* _minimap() const;

    engine::ObjectRef<engine::Node> _map;
    engine::ObjectRef<engine::Node> _death_screen;
    bool _death_screen_created = false;
};

}  // namespace game
