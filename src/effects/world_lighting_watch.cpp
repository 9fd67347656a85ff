// The height twins of the world's shadow casters: terrain above the ground floor,
// characters and map-object props, examined when they join the world.
#include <bit>
#include <cmath>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/BatchedShaderMaterial.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/tile/TileMapLayer.h"
#include "src/core/log.h"
#include "src/effects/shadow_body.h"
#include "src/effects/silhouette_masks.h"
#include "src/effects/world_lighting.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"

namespace game {

using engine::Vector2;

namespace {

std::shared_ptr<const engine::Shader> proxy_shader() {
    static std::weak_ptr<const engine::Shader> cache;
    if (auto kept = cache.lock()) return kept;
    std::shared_ptr<const engine::Shader> shader;
    if (const auto path = engine::Paths::data_path("shaders/height_proxy.glsl")) shader = engine::Shader::load(path->string());
    if (!shader) {
        if (Log* log = Log::get()) log->warn_once("shadow_shader_height_proxy", "asset_missing", {{"path", "shaders/height_proxy.glsl"}});
        shader = engine::Shader::from_source("height_proxy", "void fragment() {}\n");
    }
    cache = shader;
    return shader;
}

// Floors are 100 z apart, and each begins 5 below its hundred: z -5 to 94 is floor 0, 95 to 194 is
// floor 1. Dividing by 100.0 before std::floor makes negative z round down, so -6 gives floor -1
// and not 0.
int floor_of_z(int z) { return static_cast<int>(std::floor((z + 5) / 100.0)); }

// Compares the name up to its first "_Z": "Ground_Z1" and plain "Ground" match, "GroundEdge_Z1"
// does not. Without "_Z", find gives npos and substr keeps the whole name.
bool is_ground_layer(const engine::Node& node) {
    const std::string& name = node.get_name();
    return name.substr(0, name.find("_Z")) == "Ground";
}

// Proxies are seen by the height view only, and drawn pixel for pixel.
template <class T>
T* as_proxy(T* item) {
    item->set_visibility_layer(WorldLighting::HEIGHT_LAYER);
    item->set_texture_filter(engine::TextureFilter::NEAREST);
    return item;
}

}  // namespace

// Materials are shared: every twin with the same four values gets the same object from _materials,
// so setting a parameter on one changes all the twins that use it. A twin that changes floor must
// take another material, as _follow_bodies does.
std::shared_ptr<engine::ShaderMaterial> WorldLighting::proxy_material(int receiver, int floor, bool texture_height,
                                                                      bool relief) {
    char key[64];
    // The longest key, two 11-character numbers, two "false" and three colons, is 35 characters,
    // so it fits the buffer with its terminator.
    std::snprintf(key, sizeof key, "%d:%d:%s:%s", receiver, floor, texture_height ? "true" : "false",
                  relief ? "true" : "false");
    auto& slot = _materials[key];
    if (!slot) {
        const std::shared_ptr<const engine::Shader> shader = proxy_shader();
        auto material = engine::BatchedShaderMaterial::create(shader);
        const float floor_height = static_cast<float>(floor) * STOREY;
        material->set_shader_parameter("floor_height", floor_height);
        material->set_shader_parameter("texture_height", texture_height);
        material->set_shader_parameter("receiver", receiver);
        material->set_shader_parameter("relief", relief);
        // Twins of every kind and floor draw as one material (height_proxy.glsl reads the words),
        // so the height view's props and characters share their draws.
        if (!_proxy_batch || _proxy_batch->get_shader() != shader) _proxy_batch = engine::ShaderMaterial::create(shader);
        // The per-kind values go along as 32-bit words, the height as the raw bits of its float.
        // The third word packs two flags: a prop picture with relief gives 1 | 2 = 3, terrain and
        // characters give 0. A value added to the parameters above needs its place here too, or
        // the shared draw will not carry it.
        material->set_batched_as(_proxy_batch, {std::bit_cast<std::uint32_t>(floor_height),
                                                static_cast<std::uint32_t>(receiver),
                                                (texture_height ? 1u : 0u) | (relief ? 2u : 0u), 1u});
        slot = std::move(material);
    }
    return slot;
}

// --- watching ---

void WorldLighting::_watch(engine::Node* node) {
    // A cheap first sieve by type. Plain sprites are let through even when they are not props at
    // this moment; _examine asks is_prop again at the flush and gives a twin only to those that
    // are props by then.
    const bool wanted = dynamic_cast<ShadowBody*>(node) || dynamic_cast<engine::TileMapLayer*>(node) ||
                        SpriteObjectLayer::is_prop(node) ||
                        dynamic_cast<engine::Sprite2D*>(node) || dynamic_cast<engine::AnimatedSprite2D*>(node);
    // The twins are sprites and tile layers themselves, so without this test by name they would
    // queue up for examination.
    if (!wanted || node->get_name() == PROXY_NAME || node->get_name() == SILHOUETTE) return;
    if (_pending.size() >= PENDING_CAP) return;
    _pending.emplace_back(node);
    if (_flush_queued) return;
    // Outside the tree nothing is scheduled and the flag stays down, so the nodes wait in _pending
    // for a later _watch or a direct flush_watch.
    if (engine::SceneTree* tree = get_tree()) {
        _flush_queued = true;
        // The deferred call may run after this node is gone, so it holds a reference that can come
        // back null and not a bare this.
        engine::ObjectRef<WorldLighting> self(this);
        tree->call_deferred([self] {
            if (WorldLighting* lighting = self.get()) lighting->flush_watch();
        });
    }
}

void WorldLighting::flush_watch() {
    // Lowered before any work, so that a node added during the examination can schedule the next
    // flush.
    _flush_queued = false;
    if (_pending.empty()) return;
    const std::uint64_t start = engine::Clock::ticks_usec();
    std::vector<engine::ObjectRef<engine::Node>> pending;
    // Examining adds nodes to the tree, which may append to _pending; swapping the list out keeps
    // the loop below from walking a vector that grows under it.
    pending.swap(_pending);
    for (const auto& ref : pending)
        if (engine::Node* node = ref.get()) _examine(node);
    GameMap::note_frame_cost("shadow watch", static_cast<std::int64_t>(engine::Clock::ticks_usec() - start));
}

void WorldLighting::_examine_subtree(engine::Node* node) {
    // Terrain twins are added beside their layer: walk a copy of the list.
    std::vector<engine::ObjectRef<engine::Node>> children;
    for (const auto& child : node->children()) children.emplace_back(child.get());
    for (const auto& ref : children) {
        engine::Node* raw = ref.get();
        // A child may have been freed while its siblings were examined. The lighting's own subtree
        // is left out, so its views and layer are not examined as part of the world.
        if (!raw || raw == this) continue;
        // The node comes before its children, so a twin just added under it is met in the walk
        // below; _examine turns it away by its name.
        _examine(raw);
        _examine_subtree(raw);
    }
}

// Decides what twin a node gets, if any, and may be called again for the same node: a direct child
// named PROXY_NAME shows that the work is done. The kinds are tried in order, terrain, character,
// prop, and the first match ends the search.
void WorldLighting::_examine(engine::Node* node) {
    engine::Node2D* world = _world.get();
    // Nodes wait between _watch and the flush, so one may have left the tree, been queued for
    // deletion or moved out of the world by now.
    if (!world || !node->is_inside_tree() || node->is_queued_for_deletion() || !world->is_ancestor_of(node)) return;
    auto* item = dynamic_cast<engine::Node2D*>(node);
    if (!item || item->get_name() == PROXY_NAME) return;
    if (engine::Node* proxy = node->find_child(PROXY_NAME, false)) {
        // The caster may hang under other parents than when its twin was made, so the path up to
        // the world is marked again.
        _mark_ancestors(proxy);
        _know_twin(*item, *proxy);
        return;
    }
    if (auto* layer = dynamic_cast<engine::TileMapLayer*>(node)) {
        const int floor = floor_of_z(layer->get_z_index());
        // Ground at floor 0 gets no twin; a ground layer on any other floor, those below 0
        // included, does.
        if (is_ground_layer(*layer) && floor != 0) _add_terrain_proxy(*layer, floor);
        return;
    }
    if (const auto* body = dynamic_cast<const ShadowBody*>(node)) {
        _add_body_proxy(*item, *body);
        return;
    }
    if (SpriteObjectLayer::is_prop(node)) _add_prop_proxy(*item);
}

// Registers a twin that was found instead of made, so that the bodies are followed and the reach
// counts the rest. What `proxy` is depends on the caster: a bare marker for a terrain layer, the
// holder of the silhouette for a character, the height sprite itself for a prop.
void WorldLighting::_know_twin(engine::Node2D& caster, engine::Node& proxy) {
    if (auto* layer = dynamic_cast<engine::TileMapLayer*>(&caster)) {
        const int floor = floor_of_z(layer->get_z_index());
        // The marker does not lead to the real twin, which is a sibling of the layer, so the layer
        // itself is noted with `anywhere` set. Its top is then raised over the whole picture: 63
        // for floor 1, 126 for floor 2.
        if (is_ground_layer(*layer) && floor != 0) _note_twin(*layer, true, static_cast<float>(floor) * STOREY, true);
        return;
    }
    if (const auto* body = dynamic_cast<const ShadowBody*>(&caster)) {
        auto* holder = dynamic_cast<engine::Node2D*>(&proxy);
        auto* silhouette = dynamic_cast<engine::Sprite2D*>(proxy.find_child(SILHOUETTE, false));
        // A body already on the list keeps its record, and with it the frame copy found last.
        if (holder && silhouette && !_bodies.contains(caster.get_instance_id()))
            _bodies[caster.get_instance_id()] = Body{&caster, holder, silhouette, body->shadow_floor(), {}};
        return;
    }
    auto* twin = dynamic_cast<engine::Sprite2D*>(&proxy);
    if (twin && SpriteObjectLayer::is_prop(&caster)) {
        const engine::Value& floor_value = caster.get_meta("sprite_object_floor");
        const int floor = floor_value.is_number_integer() ? floor_value.get<int>() : 0;
        // The full PROP_TOP stands in for the picture's own top, so a prop on floor 1 counts as 63
        // + 255 = 318 high. Too high a top only costs march steps, while too low a one could lose
        // shadow.
        _note_twin(*twin, false, static_cast<float>(floor) * STOREY + PROP_TOP);
    }
}

// Opens the way for the height view from the twin's parent up to the world, the world itself not
// included. Nodes that are not canvas items are stepped over, and the climb ends at the first
// ancestor that already carries the height bit.
void WorldLighting::_mark_ancestors(engine::Node* from) {
    engine::Node* world = _world.get();
    for (engine::Node* node = from ? from->get_parent() : nullptr; node && node != world; node = node->get_parent()) {
        auto* item = dynamic_cast<engine::CanvasItem*>(node);
        if (!item) continue;
        // Walked by the height view for the twin, not drawn in it: a caster's own picture
        // would leave its colours where the twin discards its faint pixels.
        if ((item->get_visibility_layer() | item->get_pass_through_layers()) & HEIGHT_LAYER) break;
        item->set_pass_through_layers(item->get_pass_through_layers() | HEIGHT_LAYER);
    }
}

// Makes a second tile layer beside the given one, with the same tiles and placement but the flat
// height material of its floor. The twin is a sibling, so nothing reaches it through the layer:
// tile changes, showing, hiding and removal are each passed on by the connections at the end.
void WorldLighting::_add_terrain_proxy(engine::Node2D& layer_node, int floor) {
    // The cast is unchecked; the caller must pass a TileMapLayer, as _examine does after its own
    // dynamic_cast.
    auto& layer = static_cast<engine::TileMapLayer&>(layer_node);
    engine::Node* parent = layer.get_parent();
    if (!parent) return;
    auto owned = std::make_unique<engine::TileMapLayer>(std::string(PROXY_NAME));
    engine::TileMapLayer* proxy = as_proxy(owned.get());
    proxy->set_tile_set(layer.get_tile_set());
    proxy->set_tile_map_data_from_array(layer.get_tile_map_data_as_array());
    proxy->set_position(layer.get_position());
    proxy->set_z_index(layer.get_z_index());
    proxy->set_z_as_relative(layer.is_z_relative());
    proxy->set_y_sort_enabled(layer.is_y_sort_enabled());
    proxy->set_rendering_quadrant_size(layer.get_rendering_quadrant_size());
    // The copied tiles bring their physics, navigation and occluder data along; left on, the world
    // would have each of them twice.
    proxy->set_collision_enabled(false);
    proxy->set_navigation_enabled(false);
    proxy->set_occlusion_enabled(false);
    proxy->set_visible(layer.is_visible());
    proxy->set_material(proxy_material(RECEIVER_GROUND, floor, false, false));
    // Water and glowing tiles carry their own materials, which would draw their colours into
    // the height picture (read there as raised relief) in place of the floor's height.
    proxy->set_tile_materials_enabled(false);
    parent->add_child(std::move(owned));
    layer.add_child(std::make_unique<engine::Node>(std::string(PROXY_NAME)));  // the marker: one proxy per layer
    _note_twin(*proxy, true, static_cast<float>(floor) * STOREY);

    // The handlers hold references that can go null, since either layer may be freed before the
    // other.
    engine::ObjectRef<engine::TileMapLayer> twin(proxy);
    engine::ObjectRef<engine::TileMapLayer> source(&layer);
    layer.changed.connect(proxy, [twin, source] {
        if (auto* to = twin.get(); to && source.get()) to->set_tile_map_data_from_array(source->get_tile_map_data_as_array());
    });
    layer.visibility_changed.connect(proxy, [twin, source] {
        if (auto* to = twin.get(); to && source.get()) to->set_visible(source->is_visible());
    });
    // As a sibling the twin would outlive its layer in the tree. It is queued for deletion and not
    // removed at once, because the tree is being changed while this signal runs.
    layer.tree_exiting.connect(proxy, [twin] {
        if (auto* to = twin.get()) to->queue_free();
    });
    _mark_ancestors(proxy);
}

// The twin is a child of the actor and so moves with it; only the picture, its placement and the
// floor need following, which _follow_bodies does from the record stored here.
void WorldLighting::_add_body_proxy(engine::Node2D& actor, const ShadowBody& body) {
    auto* proxy = as_proxy(actor.add_new<engine::Node2D>(std::string(PROXY_NAME)));
    auto* silhouette = as_proxy(proxy->add_new<engine::Sprite2D>(std::string(SILHOUETTE)));
    const int floor = body.shadow_floor();
    silhouette->set_material(proxy_material(RECEIVER_ACTOR, floor, false, false));
    _bodies[actor.get_instance_id()] = Body{&actor, proxy, silhouette, floor, {}};
    // Sets the first frame now, so the silhouette does not wait for the next follow pass. No
    // `copied` is passed, so that pass looks the copy up once more.
    follow_frame(body, *proxy, *silhouette, _masks.get(), _object_pictures());
    _mark_ancestors(proxy);
}

// Gives a prop a sprite of its height picture, laid exactly over the prop's own. There is no twin
// unless the prop's metadata holds a true shadow flag and a whole-number id, an object database is
// found and that database has a height picture for the id.
void WorldLighting::_add_prop_proxy(engine::Node2D& prop) {
    const engine::Value& shadow = prop.get_meta("sprite_object_shadow");
    const engine::Value& id_value = prop.get_meta("sprite_object_id");
    if (!shadow.is_boolean() || !shadow.get<bool>() || !id_value.is_number_integer()) return;
    // The layer the prop hangs under; the map's layer for a prop placed elsewhere. A world
    // built without a map (the developer checks) still gets its props' twins this way.
    const SpriteObjectLayer* layer = nullptr;
    for (const engine::Node* up = prop.get_parent(); up && !layer; up = up->get_parent())
        layer = dynamic_cast<const SpriteObjectLayer*>(up);
    const GameMap* map = _game_map();
    if (!layer && map) layer = dynamic_cast<const SpriteObjectLayer*>(map->sprite_objects.get());
    SpriteObjectDB* db = layer ? layer->object_db() : nullptr;
    if (!db) return;
    const auto id = id_value.get<std::int32_t>();
    SpriteObjectPictures& pictures = SpriteObjectPictures::of(*db);
    engine::TextureRef height = pictures.height_texture_for(id);
    if (!height) return;
    const engine::Value& floor_value = prop.get_meta("sprite_object_floor");
    const int floor = floor_value.is_number_integer() ? floor_value.get<int>() : 0;
    // Still and animated props keep centring and offset in unrelated classes, so both are asked;
    // the twin must copy them, or its heights would lie beside the prop's pixels.
    bool centred = false;
    Vector2 offset;
    if (const auto* still = dynamic_cast<const engine::Sprite2D*>(&prop)) {
        centred = still->is_centered();
        offset = still->get_offset();
    } else if (const auto* moving = dynamic_cast<const engine::AnimatedSprite2D*>(&prop)) {
        centred = moving->is_centered();
        offset = moving->get_offset();
    }
    auto* proxy = as_proxy(prop.add_new<engine::Sprite2D>(std::string(PROXY_NAME)));
    proxy->set_texture(std::move(height));
    proxy->set_centered(centred);
    proxy->set_offset(offset);
    const int receiver = db->lies_on_ground(id) ? RECEIVER_GROUND : RECEIVER_STRUCTURE;
    // Here the height comes from the picture on top of the floor's height, unlike terrain and
    // characters, which pass false.
    proxy->set_material(proxy_material(receiver, floor, true, pictures.has_normal_map(id)));
    const int top = pictures.height_top(id);
    // A negative top means that none is known, and PROP_TOP takes its place. On floor 1 a known
    // top of 40 gives 63 + 40 = 103, an unknown one 318.
    _note_twin(*proxy, false, static_cast<float>(floor) * STOREY + (top >= 0 ? static_cast<float>(top) : PROP_TOP));
    _mark_ancestors(proxy);
}

// --- following characters ---

void WorldLighting::follow_frame(const ShadowBody& actor, const engine::Node2D& proxy, engine::Sprite2D& silhouette,
                                 SilhouetteMasks* masks, SpriteObjectPictures* pictures, CopiedFrame* copied) {
    const engine::AnimatedSprite2D* sprite = actor.shadow_picture();
    // The sprite's own current frame: its animation is kept between calls, not looked up by name.
    const engine::TextureRef frame = sprite && actor.shows_body() ? sprite->get_frame_texture() : nullptr;
    // No picture, a body not shown and an animation without a frame all end here. `copied` is left
    // alone, so the same frame shown again later still finds its copy.
    if (!frame) {
        silhouette.set_visible(false);
        return;
    }
    silhouette.set_visible(true);
    engine::TextureRef drawn;
    // The picture set must match as well as the frame, since a copy belongs to the pages it was
    // looked up in.
    if (copied && copied->frame == frame && copied->pictures == pictures) {
        drawn = copied->copy;
    } else {
        drawn = masks ? masks->picture_for(frame, pictures) : frame;
        // Only a frame that has its copy is kept: one refused is asked about again, and the copy of
        // the frame before is let go (its room may serve another frame).
        if (copied) *copied = drawn != frame ? CopiedFrame{frame, drawn, pictures} : CopiedFrame{};
    }
    // The setters for texture, position and offset are called only on a change, as this runs for
    // every followed body.
    if (silhouette.get_texture() != drawn) silhouette.set_texture(drawn);
    silhouette.set_flip_h(sprite->is_flipped_h());
    silhouette.set_centered(sprite->is_centered());
    // Measured on the original frame and not on the copy, so the placement is the same whichever
    // of the two is drawn.
    const Vector2 size = frame->get_size();
    const Vector2 at = sprite->get_position() - proxy.get_position() + sprite->get_offset();
    // The node's origin goes to the foot, 16 pixels in from the frame's lower right corner on both
    // axes. A centred 64×64 frame at (0, -16) has its corner at (32, 16) and its foot at (16, 0).
    const Vector2 foot = at + (sprite->is_centered() ? size * 0.5f : size) - WorldLighting::FOOT;
    if (silhouette.get_position() != foot) silhouette.set_position(foot);
    // The offset takes back what the position added, so the picture still lands at `at`: with the
    // foot at (16, 0) and `at` (0, -16), it is (-16, -16).
    if (silhouette.get_offset() != at - foot) silhouette.set_offset(at - foot);
}

// Brings every recorded silhouette up to date with its actor and drops the records whose actor,
// holder or silhouette is gone.
void WorldLighting::_follow_bodies() {
    SpriteObjectPictures* pictures = _object_pictures();
    for (auto it = _bodies.begin(); it != _bodies.end();) {
        Body& watched = it->second;
        engine::Node2D* actor = watched.actor.get();
        engine::Node2D* proxy = watched.proxy.get();
        engine::Sprite2D* silhouette = watched.silhouette.get();
        // A freed actor gives null, and dynamic_cast of null is null, so the one test below covers
        // it too.
        const auto* body = dynamic_cast<const ShadowBody*>(actor);
        if (!body || !proxy || !silhouette) {
            it = _bodies.erase(it);
            continue;
        }
        // A character that changes floor needs the material of the new one: from floor 0 to 1 its
        // base height goes from 0 to 63. The stored floor must change with it, as _update_reach
        // takes the body's height from there.
        if (body->shadow_floor() != watched.floor) {
            watched.floor = body->shadow_floor();
            silhouette->set_material(proxy_material(RECEIVER_ACTOR, watched.floor, false, false));
        }
        follow_frame(*body, *proxy, *silhouette, _masks.get(), pictures, &watched.copied);
        ++it;
    }
}

}  // namespace game
