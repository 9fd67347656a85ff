// Look lines: looking at a point writes one game-log line naming what stands
// there (a monster, the own character, another player, a map object or the
// ground), composed from translated templates as typed runs so the log can style
// names, coordinates and identifiers. Names are placed literally. A ground item
// is not described here: the server is asked about it instead.

#include <cctype>
#include <memory>

#include "engine/i18n/TranslationServer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/world_item.h"
#include "src/map/game_map.h"
#include "src/game/game_root.h"
#include "src/entities/hud_links.h"
#include "src/map/sprite_object_layer.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/profession_catalog.h"
#include "src/ui/hud/hud_game_log.h"
#include "src/systems/entity_manager.h"
#include "src/world/sprite_object_db.h"
#include "src/world/tileset_utils.h"

namespace game {

namespace val = engine::val;
using engine::Vector2;
using engine::Vector2i;
using engine::Value;

namespace {

// Nearer than this to an entity's position, the look finds it.
constexpr float LOOK_REACH_PX = 32.0f;

Value run(std::string_view kind, const std::string& text) { return {{"kind", kind}, {"text", text}}; }


// An empty id is looked up as novice. When no display name is found the id itself is returned,
// even if empty, and compose_look_runs then leaves the profession out.
std::string profession_name(const Value& record) {
    const std::string id = val::get_string(record, "profession", "novice");
    const ProfessionCatalog* professions = ProfessionCatalog::get();
    const std::string name = professions ? professions->display_name(id.empty() ? "novice" : id) : std::string();
    return name.empty() ? id : name;
}

// Accepts null, so callers need no test of their own. The limit is exclusive: a point 20 right and
// 20 below the node is about 28.3 away and hits, one 25 and 25 away is about 35.4 and misses.
bool near(const engine::Node2D* node, Vector2 point) {
    return node && !node->is_queued_for_deletion() && node->get_global_position().distance_to(point) < LOOK_REACH_PX;
}

// The first the registry made of those that pass (the oldest node), or null. The
// map-object layer moves characters among its bands, so the containers do not keep that order.
template <class T, class Registry, class Pass>
const T* first_made(const Registry& registry, Pass pass) {
    // Every entry is visited and the lowest instance id wins, so the result does not hang on the
    // order of the registry: of passing nodes 41, 17 and 30, node 17 is returned.
    const T* best = nullptr;
    for (const auto& [id, ref] : registry) {
        const T* node = ref.get();
        if (node && pass(node) && (!best || node->get_instance_id() < best->get_instance_id())) best = node;
    }
    return best;
}

}  // namespace

// Turns the tile's category into a translation key, for example "grass" into "TERRAIN_GRASS". The
// caller gets a key, not a text, and has to translate it.
std::string GameRoot::terrain_name_key(int source_id, Vector2i atlas) {
    // The master tileset names every tile's kind: the look says what the map draws.
    const std::shared_ptr<engine::TileSet> tiles = TilesetUtils::get_master_tileset();
    const engine::TileSetAtlasSource* source = tiles ? tiles->get_atlas_source(source_id) : nullptr;
    const engine::TileData* tile = source && source->has_tile(atlas) ? source->get_tile_data(atlas, 0) : nullptr;
    std::string key = "TERRAIN_";
    for (const char c : TilesetUtils::get_tile_category(tile))
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // "TERRAIN_" has 8 characters, so a key of that size means an empty category. That, a missing
    // tile and an untranslated category all end in the default key, so a raw key does not reach
    // the log.
    if (!tile || key.size() == 8 || !engine::TranslationServer::get().has_translation(key)) return "LOOK_TERRAIN_DEFAULT";
    return key;
}

// Works from the inside out: coordinates become runs, the runs fill the detail templates, and the
// details fill the main template. An empty subject, identifier or profession means its part is not
// supplied at all.
Value GameRoot::compose_look_runs(const std::string& template_key, const std::string& subject, int grid_x, int grid_y,
                                  int grid_z, const std::string& identifier, const std::string& profession,
                                  bool position_2d) {
    Value coordinates = {{"x", run("coordinate", std::to_string(grid_x))}, {"y", run("coordinate", std::to_string(grid_y))}};
    // The flat form uses another template and gets no z, so grid_z is ignored when position_2d is
    // set.
    if (!position_2d) coordinates["z"] = run("coordinate", std::to_string(grid_z));
    Value parts = Value::object();
    parts["position"] = HudGameLog::compose_game_log_runs(
        engine::tr(position_2d ? "LOOK_DETAIL_POSITION_2D" : "LOOK_DETAIL_POSITION"), coordinates, "secondary");
    if (!subject.empty()) parts["subject"] = Value::array({run("subject", subject)});
    if (!identifier.empty())
        parts["identifier"] = HudGameLog::compose_game_log_runs(engine::tr("LOOK_DETAIL_IDENTIFIER"),
                                                                {{"id", run("identifier", identifier)}}, "secondary");
    if (!profession.empty())
        parts["profession"] = HudGameLog::compose_game_log_runs(engine::tr("LOOK_DETAIL_PROFESSION"),
                                                                {{"profession", run("subject", profession)}}, "secondary");
    return HudGameLog::compose_game_log_runs(engine::tr(template_key), parts, "text");
}

void GameRoot::_add_look_log(HudLinks* hud, const std::string& template_key, const std::string& subject, int grid_x,
                             int grid_y, int grid_z, const std::string& identifier, const std::string& profession,
                             bool position_2d) {
    if (!hud) return;
    hud->add_game_log_runs(
        compose_look_runs(template_key, subject, grid_x, grid_y, grid_z, identifier, profession, position_2d), "info");
}

// Tries monsters, the own character, other players, ground items, map objects and the ground in
// that order, and returns at the first hit, so one look writes at most one line. Moving a block
// changes what wins where things overlap.
void GameRoot::_look_at_position(Vector2 world_pos) {
    HudLinks* hud = _hud_links();
    if (!hud) return;
    const Vector2i cell = Entity::cell_at(world_pos);
    LocalPlayer* local = local_player();
    // The looker's floor decides what can be found; without a local player it is floor 0.
    const int floor = local ? local->current_z : 0;

    const EntityManager* registry = entity_manager();
    if (!registry) return _add_look_log(hud, "LOOK_NOTHING", "", cell.x, cell.y, floor);
    // Reach alone is not enough, as monsters on other floors can share the same position. The line
    // gives the looked-at cell, which may differ from the one the monster stands on.
    if (const Monster* monster = first_made<Monster>(
            registry->monsters, [&](const Monster* m) { return near(m, world_pos) && m->current_z == floor; })) {
        return _add_look_log(hud, "LOOK_AT", log_name(monster->monster_name), cell.x, cell.y, monster->current_z,
                             std::to_string(monster->monster_id));
    }
    // No floor test is needed, because floor was taken from this very character; near also covers
    // a null local.
    if (near(local, world_pos)) {
        const Value& own = player_data();
        const std::string name = log_name(val::get_string(own, "name"));
        return _add_look_log(hud, "LOOK_AT_SELF", name.empty() ? engine::tr("UNKNOWN_PLAYER") : name, cell.x, cell.y,
                             local->current_z, std::to_string(val::get_int(own, "id")), profession_name(own));
    }
    if (const RemotePlayer* player = first_made<RemotePlayer>(
            registry->other_players, [&](const RemotePlayer* p) { return near(p, world_pos) && p->current_z == floor; })) {
        // The cleaned name can come out empty, and the line then uses the translated
        // unknown-player text. The identifier carries a prefix, such as "player_57", while the own
        // character's is the bare id.
        const std::string name = log_name(val::get_string(player->player_data, "name"));
        return _add_look_log(hud, "LOOK_AT_PLAYER", name.empty() ? engine::tr("UNKNOWN_PLAYER") : name, cell.x, cell.y,
                             player->current_z, "player_" + std::to_string(val::get_int(player->player_data, "id")),
                             profession_name(player->player_data));
    }
    if (const WorldItem* item =
            first_made<WorldItem>(registry->world_items, [&](const WorldItem* i) { return near(i, world_pos); })) {
        // The server's answer reaches the log through the equipment window.
        if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_inspect_ground_item(item->item_id, "look");
        // Returns even when no request could be sent, so a look at an item does not fall through
        // to the object or ground under it.
        return;
    }
    GameMap* map = game_map();
    if (!map) return _add_look_log(hud, "LOOK_NOTHING", "", cell.x, cell.y, floor);
    // The line reports the cell of the hit, not the looked-at one, because the search goes by
    // world position and the object may belong to another cell.
    if (const SpriteObjectHit hit = map->find_sprite_object_at(world_pos, floor); !hit.empty()) {
        SpriteObjectDB* db = sprite_objects() ? sprite_objects()->object_db() : nullptr;
        std::string name = db ? log_name(db->display_name(hit.id)) : std::string();
        if (name.empty()) name = engine::tr("LOOK_OBJECT_DEFAULT");
        return _add_look_log(hud, "LOOK_AT", name, hit.cell.x, hit.cell.y, floor, "sprite_" + std::to_string(hit.id));
    }
    // The identifier joins source and atlas position: source 3 with atlas cell (5, 2) reads
    // "tile_3_5_2". A cell without ground drops to the last line.
    if (const auto ground = map->ground_cell_at(cell.x, cell.y, floor)) {
        const std::string identifier = "tile_" + std::to_string(ground->source_id) + "_" +
                                       std::to_string(ground->atlas.x) + "_" + std::to_string(ground->atlas.y);
        return _add_look_log(hud, "LOOK_AT", engine::tr(terrain_name_key(ground->source_id, ground->atlas)), cell.x,
                             cell.y, floor, identifier);
    }
    _add_look_log(hud, "LOOK_NOTHING", "", cell.x, cell.y, floor);
}

// Uses the flat position form, so the 0 passed as floor is not shown; the empty identifier and
// profession leave those parts out.
void GameRoot::_look_at_npc(const NPCEntity* npc) {
    if (!npc) return;
    const Vector2i cell = Entity::cell_at(npc->get_global_position());
    _add_look_log(_hud_links(), "LOOK_AT_NPC", log_name(npc->npc_name), cell.x, cell.y, 0, "", "", true);
}

}  // namespace game
