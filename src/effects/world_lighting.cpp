/*
 * Casts sun and lamp shadows over the world from offscreen pictures. A height picture feeds a sun
 * shadow picture, both feed a resolve picture that adds the lamps, and a composite on its own
 * canvas layer shows the resolve picture or, with no lamp in view, the sun picture. _process
 * samples the day cycle, gathers the lamps and decides which passes run; _pre_draw sizes the
 * pictures and tells the passes where they read and redraw. _enabled, _resting and _resolving
 * together gate the redraws, and _last_sun holds the sun last sent. The composite is built in a
 * deferred call, so the methods that touch it accept its absence.
 */
#include "src/effects/world_lighting.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/SubViewport.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/TextureRect.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/effects/daynight_cycle.h"
#include "src/effects/shadow_reach.h"
#include "src/effects/silhouette_masks.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/map/tile_light.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"

namespace game {

using engine::Vector2;
using engine::Vector2i;
using engine::Vector4f;

namespace {

// A shader that has no file or does not load is replaced by one with an empty fragment function,
// so the pass still has a material to take parameters. The warning key contains the name, so one
// missing pass does not silence the warning for another.
std::shared_ptr<engine::ShaderMaterial> pass_material(std::string_view name) {
    const std::string path = "shaders/" + std::string(name) + ".glsl";
    std::shared_ptr<engine::Shader> shader;
    if (const auto found = engine::Paths::data_path(path)) shader = engine::Shader::load(found->string());
    if (!shader) {
        if (Log* log = Log::get()) log->warn_once(std::string("shadow_shader_") + std::string(name), "asset_missing", {{"path", path}});
        shader = engine::Shader::from_source(std::string(name), "void fragment() {}\n");
    }
    return engine::ShaderMaterial::create(std::move(shader));
}

// The sun creeps with the day clock, a little every frame. It is sent on once it moved far enough
// to be seen: a step of the vector moves the longest shadow (40 steps of 5 rises) by 0.1 x zoom
// pixels of the half-size shadow picture, and one of the opacity is under a quarter of a colour
// level. In between the three passes keep their pictures. Sun or no
// sun (night, underground) switches at once.
constexpr float SUN_VECTOR_STEP = 1e-3f;
constexpr float SUN_OPACITY_STEP = 1.0f / 1024.0f;

bool sun_moved(const engine::Vector3f& last, const engine::Vector3f& now) {
    if ((last.z > 0.0f) != (now.z > 0.0f)) return true;
    return std::abs(now.x - last.x) >= SUN_VECTOR_STEP || std::abs(now.y - last.y) >= SUN_VECTOR_STEP ||
           std::abs(now.z - last.z) >= SUN_OPACITY_STEP;
}

// The size of 1 by 1 only holds until _pre_draw knows the view and sets the real one. The clear
// colour has zero alpha and zero height or strength in its channels, whether or not the background
// is transparent.
std::unique_ptr<engine::SubViewport> make_view(std::string_view name, bool transparent) {
    auto view = std::make_unique<engine::SubViewport>(std::string(name));
    view->set_transparent_background(transparent);
    view->set_clear_color({0, 0, 0, 0});
    view->set_size({1, 1});
    return view;
}

}  // namespace

WorldLighting::WorldLighting() : engine::Node2D(std::string(NODE_NAME)), _masks(std::make_unique<SilhouetteMasks>()) {}

// Defined here, where SilhouetteMasks is a complete type, because destroying a unique_ptr to it
// needs the full definition.
WorldLighting::~WorldLighting() = default;

engine::SubViewport* WorldLighting::height_view() const { return _height_view.get(); }
engine::SubViewport* WorldLighting::shadow_view() const { return _shadow_view.get(); }
engine::SubViewport* WorldLighting::resolve_view() const { return _resolve_view.get(); }
engine::CanvasLayer* WorldLighting::shadows_layer() const { return _layer.get(); }

// The margin is added on both sides of the view, so casters just outside the screen are still in
// the picture. _pre_draw shifts the canvas by one margin to match; the two must change together.
Vector2i WorldLighting::height_size_for(Vector2 view) {
    return {static_cast<int>(std::ceil(view.x + 2.0f * MARGIN)), static_cast<int>(std::ceil(view.y + 2.0f * MARGIN))};
}

// Rounds up so the last partial pixel is covered: at half scale a view 641 wide gives 320.5 and
// becomes 321. The floor of 1 keeps an empty view from asking for a picture of size 0 and keeps
// the scale in _set_pass_reaches above zero.
Vector2i WorldLighting::shadow_size_for(Vector2 view) {
    return {std::max(static_cast<int>(std::ceil(view.x * SHADOW_SCALE)), 1),
            std::max(static_cast<int>(std::ceil(view.y * SHADOW_SCALE)), 1)};
}

engine::Viewport* WorldLighting::_game_view() const {
    const engine::Node2D* world = _world.get();
    return world ? world->get_viewport() : nullptr;
}

// Looked up again on each call, so a map that was replaced under the same name is found without
// any notice. Null while there is no world or no map in it; callers have to test for that.
GameMap* WorldLighting::_game_map() const {
    const engine::Node2D* world = _world.get();
    return world ? dynamic_cast<GameMap*>(world->find_child(GameMap::NODE_NAME, false)) : nullptr;
}

// Each link from the map to its object layer to the database may be absent, and the result is then
// null.
SpriteObjectPictures* WorldLighting::_object_pictures() const {
    const GameMap* map = _game_map();
    const auto* layer = map ? dynamic_cast<const SpriteObjectLayer*>(map->sprite_objects.get()) : nullptr;
    SpriteObjectDB* db = layer ? layer->object_db() : nullptr;
    return db ? &SpriteObjectPictures::of(*db) : nullptr;
}

// --- lifecycle ---

void WorldLighting::_enter_tree() {
    engine::Node2D::_enter_tree();
    add_to_group(GROUP);
    // The steps below depend on this order: _game_view reads _world, and both the layer marks and
    // the height view need the game view.
    _world = dynamic_cast<engine::Node2D*>(get_parent());
    _mark_layers();
    _build_views();
    _build_layer();
    engine::SceneTree* tree = get_tree();
    if (tree) {
        // The hook is set before the subtree walk further down: the walk takes the nodes that are
        // already there, the hook those added later.
        _added_hook = tree->node_added.connect(this, [this](engine::Node* node) { _watch(node); });
        if (engine::Viewport* root = engine::Viewport::of_tree(tree)) {
            _hooked_view = root;
            _pre_draw_hook = root->frame_pre_draw.connect(this, [this] { _pre_draw(); });
        }
    }
    if (engine::Node2D* world = _world.get()) _examine_subtree(world);
    // Shadows default to on: without a Global the setting counts as true, and a stored value that
    // is not a boolean is also read as true. Only an explicit false turns them off. This comes
    // last because set_enabled acts on the views built above.
    const Global* global = Global::get();
    const engine::Value setting = global ? global->graphics_setting("shadows_enabled") : engine::Value(true);
    set_enabled(!setting.is_boolean() || setting.get<bool>());
}

// The layer hangs under the world's parent, not under this node, so it does not leave with it and
// has to be freed here. Clearing _layer lets _build_layer make a new one on the next entry. The
// three views are children of this node and stay, which is why _build_views returns early when
// they exist.
void WorldLighting::_exit_tree() {
    if (engine::SceneTree* tree = get_tree()) tree->node_added.disconnect(_added_hook);
    if (engine::Viewport* root = _hooked_view.get()) root->frame_pre_draw.disconnect(_pre_draw_hook);
    _hooked_view = nullptr;
    if (engine::CanvasLayer* layer = _layer.get()) layer->queue_free();
    _layer = nullptr;
    _pending.clear();
    engine::Node2D::_exit_tree();
}

// Adds the height bit to the world and all its ancestors, leaving their other bits alone, and
// takes the same bit out of the game view's cull mask. Without the second step the height drawings
// would show up in the normal picture.
void WorldLighting::_mark_layers() {
    // The height view walks the world down to the twins without drawing what holds them.
    for (engine::Node* node = _world.get(); node; node = node->get_parent())
        if (auto* item = dynamic_cast<engine::CanvasItem*>(node))
            item->set_pass_through_layers(item->get_pass_through_layers() | HEIGHT_LAYER);
    if (engine::Viewport* view = _game_view()) view->set_canvas_cull_mask(view->get_canvas_cull_mask() & ~HEIGHT_LAYER);
}

void WorldLighting::_build_views() {
    if (_height_view.get()) return;
    _shadow_material = pass_material("world_shadow");
    _resolve_material = pass_material("shadow_resolve");
    _composite_material = pass_material("shadow_composite");

    auto height = make_view(HEIGHT_VIEW, true);
    height->set_canvas_cull_mask(HEIGHT_LAYER);
    height->set_default_texture_filter(engine::TextureFilter::NEAREST);
    // Sharing the game view's 2D world lets this view draw the same canvas items without copies;
    // its cull mask then narrows them to the height layer. Nearest filtering keeps neighbouring
    // heights from being blended into values that no object has.
    if (engine::Viewport* game_view = _game_view()) height->set_world_2d(game_view->get_world_2d());
    _height_view = static_cast<engine::SubViewport*>(add_child(std::move(height)));

    auto shadow = make_view(SHADOW_VIEW, false);
    auto* shadow_rect = shadow->add_new<engine::ColorRect>("ShadowRect");
    shadow_rect->set_material(_shadow_material);
    shadow_rect->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    _shadow_rect = shadow_rect;
    _shadow_view = static_cast<engine::SubViewport*>(add_child(std::move(shadow)));

    auto resolve = make_view(RESOLVE_VIEW, true);
    auto* resolve_rect = resolve->add_new<engine::ColorRect>("ResolveRect");
    resolve_rect->set_material(_resolve_material);
    resolve_rect->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    _resolve_rect = resolve_rect;
    _resolve_view = static_cast<engine::SubViewport*>(add_child(std::move(resolve)));

    // The pictures are wired up once, after all the views exist. The composite gets only the
    // height picture as a parameter; its main picture is its own texture, which _resolve_lamps
    // swaps.
    const engine::TextureRef height_tex = _height_view->get_texture();
    const engine::TextureRef sun_tex = _shadow_view->get_texture();
    _shadow_material->set_shader_parameter("height_tex", height_tex);
    _resolve_material->set_shader_parameter("height_tex", height_tex);
    _resolve_material->set_shader_parameter("sun_tex", sun_tex);
    _composite_material->set_shader_parameter("height_tex", height_tex);
}

void WorldLighting::_build_layer() {
    engine::SceneTree* tree = get_tree();
    if (!tree || _layer.get()) return;
    engine::ObjectRef<WorldLighting> self(this);
    // When the deferred call runs, this node may be gone, out of the tree, or already served by an
    // earlier queued call, so it holds an ObjectRef instead of a bare pointer and checks each of
    // these again before building.
    tree->call_deferred([self] {
        WorldLighting* lighting = self.get();
        engine::Node2D* world = lighting ? lighting->_world.get() : nullptr;
        engine::Node* root = world ? world->get_parent() : nullptr;
        if (!root || !lighting->is_inside_tree() || lighting->_layer.get()) return;
        auto layer = std::make_unique<engine::CanvasLayer>(std::string(LAYER_NAME));
        layer->set_layer(1);
        auto* composite = layer->add_new<engine::TextureRect>(std::string(COMPOSITE));
        composite->set_texture(lighting->_composite_picture());
        composite->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
        composite->set_stretch_mode(engine::TextureRect::StretchMode::SCALE);
        composite->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
        composite->set_texture_filter(engine::TextureFilter::LINEAR);
        composite->set_material(lighting->_composite_material);
        // Reads the current flags, here and for the picture and the layer's visibility, because
        // _rest, _resolve_lamps and set_enabled may have run before there was a composite to
        // change.
        composite->set_visible(!lighting->_resting);
        lighting->_composite = composite;
        layer->set_visible(lighting->_enabled);
        // add_child appends the layer, and moving it to the smoothing node's index pushes that
        // node one place back: world, smoothing, layer at 0, 1, 2 becomes world, layer, smoothing.
        auto* placed = static_cast<engine::CanvasLayer*>(root->add_child(std::move(layer)));
        // Before the smoothing pass, so the shadows are smoothed with the world.
        if (engine::Node* smoothing = root->find_child(SMOOTHING_NAME, false)) root->move_child(placed, smoothing->get_index());
        lighting->_layer = placed;
    });
}

// _enabled is set first because _rest reads it. _rest returns early when nothing changes, so the
// redraw modes are set here explicitly as well. Stopping _process does not stop _pre_draw, which
// stays hooked to the root view and tests _enabled itself.
void WorldLighting::set_enabled(bool enabled) {
    _enabled = enabled;
    _rest(false);  // the next step decides again from the sun and the lamps of its frame
    _set_views_redraw(enabled);
    if (engine::CanvasLayer* layer = _layer.get()) layer->set_visible(enabled);
    set_process(enabled);
}

// The height and sun views redraw when shadows are on and not resting; the resolve view also needs
// a lamp in view. The flags must be up to date before the call, since the modes are worked out
// from them.
void WorldLighting::_set_views_redraw(bool on) {
    using Mode = engine::SubViewport::UpdateMode;
    const auto mode = on && !_resting ? Mode::ALWAYS : Mode::DISABLED;
    for (engine::SubViewport* view : {_height_view.get(), _shadow_view.get()})
        if (view) view->set_update_mode(mode);
    if (engine::SubViewport* view = _resolve_view.get()) view->set_update_mode(_resolving ? mode : Mode::DISABLED);
}

engine::TextureRef WorldLighting::_composite_picture() const {
    const engine::SubViewport* view = _resolving ? _resolve_view.get() : _shadow_view.get();
    return view ? view->get_texture() : engine::TextureRef{};
}

// Without a lamp in view the resolved picture is the sun's strength under the ambient tint,
// which the composite makes from the sun picture itself: the resolve pass rests, and a full
// pass over the half-size picture and its wait are saved.
void WorldLighting::_resolve_lamps(bool resolving) {
    // The redraw mode, the shader's resolved flag and the composite's texture change as one. If
    // they got out of step, the composite would treat a plain sun picture as a resolved one, or
    // show a resolve picture that is no longer redrawn.
    if (resolving == _resolving) return;
    _resolving = resolving;
    _set_views_redraw(_enabled);
    _composite_material->set_shader_parameter("resolved", resolving);
    if (auto* composite = dynamic_cast<engine::TextureRect*>(_composite.get())) composite->set_texture(_composite_picture());
}

// With no sun and no lamp in view the composite would lay a shade of strength 0 on every
// pixel: the three passes and the composite rest, and the world is drawn exactly as under them.
void WorldLighting::_rest(bool resting) {
    if (resting == _resting) return;
    _resting = resting;
    _set_views_redraw(_enabled);
    if (auto* composite = dynamic_cast<engine::CanvasItem*>(_composite.get())) composite->set_visible(!resting);
}

// Sends one value to all three passes, so they agree on the view, margin, picture size and zoom
// within a frame.
void WorldLighting::_set_pass_inputs(std::string_view name, const engine::ShaderValue& value) {
    for (engine::ShaderMaterial* material : {_shadow_material.get(), _resolve_material.get(), _composite_material.get()})
        if (material) material->set_shader_parameter(name, value);
}

// --- before every frame is drawn ---

void WorldLighting::_pre_draw() {
    if (!_enabled) return;
    engine::Viewport* game_view = _game_view();
    if (!game_view || !_height_view.get()) return;
    const Vector2 view = game_view->get_visible_rect().size;
    const Vector2i height = height_size_for(view);
    const Vector2i shadow = shadow_size_for(view);
    if (_height_view->get_size() != height) _height_view->set_size(height);
    // The shadow and resolve pictures keep the same size, since the resolve pass reads the sun
    // picture at its own pixel. Their rects must follow, or part of a picture would go undrawn
    // after the window grows.
    if (_shadow_view->get_size() != shadow || _resolve_view->get_size() != shadow) {
        _shadow_view->set_size(shadow);
        _resolve_view->set_size(shadow);
        const Vector2 size = shadow.to_float();
        if (auto* rect = dynamic_cast<engine::Control*>(_shadow_rect.get())) rect->set_size(size);
        if (auto* rect = dynamic_cast<engine::Control*>(_resolve_rect.get())) rect->set_size(size);
    }
    if (auto* composite = dynamic_cast<engine::Control*>(_composite.get()); composite && composite->get_size() != view) {
        composite->set_position({});
        composite->set_size(view);
    }
    // Shifts the world by one margin, so what the game shows at pixel (0, 0) lands at (MARGIN,
    // MARGIN) in the height picture. The shift leaves the scale alone, so the zoom can be read
    // from the unshifted transform.
    engine::Transform2D canvas = game_view->get_canvas_transform();
    canvas.origin += Vector2{static_cast<float>(MARGIN), static_cast<float>(MARGIN)};
    _height_view->set_canvas_transform(canvas);
    _set_pass_inputs("view_size", view);
    _set_pass_inputs("margin", Vector2{static_cast<float>(MARGIN), static_cast<float>(MARGIN)});
    _set_pass_inputs("height_size", height.to_float());
    _set_pass_inputs("zoom", game_view->get_canvas_transform().get_scale().x);
    _height_view->set_drawn_part(_height_read_part(view, height, game_view->get_canvas_transform().get_scale().x));
    if (!_resting) _update_reach(canvas, height, game_view->get_canvas_transform().get_scale().x);
    _set_pass_reaches(view, shadow.to_float(), game_view->get_canvas_transform().get_scale().x);
}

// Where the passes read the height picture: the composite at its own pixel, the sun's march
// over the view and back along the sun as far as it goes (a filtered read takes a pixel or so
// about it). The resolve pass follows its lamps about anywhere: with a lamp in view, or before
// the sun was first sent, all of it is drawn.
std::optional<engine::Rect2i> WorldLighting::_height_read_part(Vector2 view, Vector2i picture, float zoom) const {
    // No value means the whole picture is drawn. A negative opacity in _last_sun marks that no sun
    // was sent yet.
    if (_resolving || _last_sun.z < 0.0f) return std::nullopt;
    constexpr float MARCH_REACH = static_cast<float>(MARCH_STEPS) * MARCH_RISE;
    const Vector2 back = Vector2{_last_sun.x, _last_sun.y + LEAN} * (zoom * MARCH_REACH);
    const engine::Rect2 seen{Vector2{static_cast<float>(MARGIN), static_cast<float>(MARGIN)}, view};
    // Joins the view with a copy moved back along the sun, then adds 2 pixels. With back.x at 100
    // and a view 640 wide, the read part runs from MARGIN - 102 to MARGIN + 642 across.
    const engine::Rect2 read = seen.merge(engine::Rect2{seen.position - back, seen.size}).grow(2.0f);
    // Floor and ceil round outwards so that a partly read pixel is drawn too, and the intersection
    // cuts off what lies beyond the picture.
    const Vector2i low{static_cast<int>(std::floor(read.position.x)), static_cast<int>(std::floor(read.position.y))};
    const Vector2i high{static_cast<int>(std::ceil(read.end().x)), static_cast<int>(std::ceil(read.end().y))};
    return engine::Rect2i{low, high - low}.intersection(engine::Rect2i{Vector2i{}, picture});
}

// Where a change of the height or sun picture can show in the passes that sample them, so
// they redraw only there: a height pixel (the view's pixel plus the margin) reaches the shadow
// pixels its march passes over, MARCH_REACH rises along the sun; the resolve pass reads both
// at its own pixel, and from lamps it reaches anywhere.
void WorldLighting::_set_pass_reaches(Vector2 view, Vector2 shadow, float zoom) {
    constexpr float MARCH_REACH = static_cast<float>(MARCH_STEPS) * MARCH_RISE;  // the shadow march
    // Shadow pixels per view pixel. The lower bound of 1 avoids a division by zero for an empty
    // view.
    const Vector2 scale{shadow.x / std::max(view.x, 1.0f), shadow.y / std::max(view.y, 1.0f)};
    engine::TextureReach height;
    height.scale = scale;
    // Takes the margin off before scaling: at a scale of 0.5, height pixel MARGIN + 100 reaches
    // shadow pixel 50.
    height.offset = Vector2{-static_cast<float>(MARGIN), -static_cast<float>(MARGIN)} * scale;
    height.grow = 2.0f;
    engine::TextureReach march = height;
    // The march reads backwards from a shadow pixel to its caster, so a changed caster reaches
    // forwards: the same vector as in _height_read_part with the opposite sign, here scaled to
    // shadow pixels. The two have to stay in step, or moved casters leave stale shadows behind.
    march.sweep = Vector2{_last_sun.x, _last_sun.y + LEAN} * (zoom * MARCH_REACH) * scale;
    _shadow_material->set_texture_reach("height_tex", march);
    _resolve_material->set_texture_reach("sun_tex", engine::TextureReach{});
    // Lamps throw shadows in any direction, so with one in view the limit is removed and a height
    // change may redraw the whole resolve picture.
    if (_lamps.empty()) _resolve_material->set_texture_reach("height_tex", height);
    else _resolve_material->clear_texture_reach("height_tex");
    // The composite stretches the resolved picture over the view (filtered, and a body takes the
    // least of its neighbours two pixels away) and reads the height at its own pixel.
    const Vector2 stretch{1.0f / scale.x, 1.0f / scale.y};
    // At half size the stretch is 2, which gives a grow of 2 x 2 + 3 = 7 view pixels around a
    // changed one.
    _composite_material->set_texture_reach(engine::FrameRecorder::OWN_PICTURE,
                                            engine::TextureReach{.scale = stretch, .grow = 2.0f * stretch.x + 3.0f});
    _composite_material->set_texture_reach(
        "height_tex", engine::TextureReach{.offset = -Vector2{static_cast<float>(MARGIN), static_cast<float>(MARGIN)},
                                           .grow = 2.0f});
}

// --- every frame ---

void WorldLighting::_process(double /*delta*/) {
    auto* sampler = dynamic_cast<DayNightCycle*>(cycle.get());
    if (!_enabled || !sampler) return;
    const std::uint64_t start = engine::Clock::ticks_usec();
    const DayNightSample sample = sampler->sample_current();
    const GameMap* map = _game_map();
    // UNSET_FLOOR is ruled out separately, so a player without a floor yet does not count as
    // underground. Below ground the opacity is forced to 0, which sun_moved passes on at once.
    const bool underground = map && map->_player_floor < 0 && map->_player_floor != UNSET_FLOOR;
    const engine::Vector3f sun{sample.shadow_vector.x, sample.shadow_vector.y,
                               underground ? 0.0f : static_cast<float>(sample.shadow_opacity)};
    if (sun_moved(_last_sun, sun)) {
        _last_sun = sun;
        const Vector2 vector{sun.x, sun.y};
        const auto softness = static_cast<float>(sample.shadow_softness);
        _shadow_material->set_shader_parameter("sun_vector", vector);
        _shadow_material->set_shader_parameter("sun_opacity", sun.z);
        _shadow_material->set_shader_parameter("sun_softness", softness);
        _resolve_material->set_shader_parameter("sun_softness", softness);
        _composite_material->set_shader_parameter("sun_vector", vector);
        _composite_material->set_shader_parameter("sun_opacity", sun.z);
    }
    const engine::Vector3f ambient{sample.ambient.r, sample.ambient.g, sample.ambient.b};
    _resolve_material->set_shader_parameter("ambient", ambient);
    _composite_material->set_shader_parameter("ambient", ambient);

    if (engine::Viewport* view = _game_view()) {
        _lamps = gather_lamps(view->get_canvas_transform(), view->get_visible_rect().size);
        // The arrays keep the fixed length MAX_LAMPS and lamp_count tells the shader how many
        // entries count. gather_lamps returns at most MAX_LAMPS, so the indices stay in range.
        std::vector<Vector4f> pos(MAX_LAMPS);
        std::vector<Vector4f> light(MAX_LAMPS);
        for (std::size_t i = 0; i < _lamps.size(); ++i) {
            pos[i] = _lamps[i].pos;
            light[i] = _lamps[i].light;
        }
        _resolve_material->set_shader_parameter("lamp_count", static_cast<int>(_lamps.size()));
        _resolve_material->set_shader_parameter("lamp_pos", std::move(pos));
        _resolve_material->set_shader_parameter("lamp_light", std::move(light));
    }
    // Both decisions need this frame's lamps, so they follow the gathering. _rest uses the sun
    // just sampled, not _last_sun.
    _resolve_lamps(!_lamps.empty());
    _rest(sun.z <= 0.0f && _lamps.empty());
    _follow_bodies();
    GameMap::note_frame_cost("shadows", static_cast<std::int64_t>(engine::Clock::ticks_usec() - start));
}

// Returns the enabled, visible lamps whose light can touch the view, nearest to its centre first
// and at most MAX_LAMPS of them, in screen pixels.
std::vector<WorldLighting::Lamp> WorldLighting::gather_lamps(const engine::Transform2D& canvas, Vector2 view) const {
    struct Candidate {
        const engine::PointLight2D* light;
        Vector2 screen;
        float radius;
        float distance;
        std::uint64_t id;
    };
    engine::SceneTree* tree = get_tree();
    if (!tree) return {};
    const float zoom = canvas.get_scale().x;
    const engine::Rect2 screen{Vector2{}, view};
    const Vector2 centre = view * 0.5f;
    std::vector<Candidate> candidates;
    for (engine::Node* node : tree->get_nodes_in_group(TileLight::GROUP)) {
        const auto* light = dynamic_cast<const engine::PointLight2D*>(node);
        if (!light || !light->is_enabled() || !light->is_visible_in_tree()) continue;
        const Vector2 at = canvas.xform(light->get_global_position());
        const float radius = LAMP_RADIUS_PX * light->get_texture_scale() * zoom;
        // Growing the screen by the radius keeps lamps that stand outside but shine in: with a
        // radius of 100, a lamp at x = -80 stays and one at x = -120 is dropped.
        if (!screen.grow(radius).has_point(at)) continue;
        // The squared distance gives the same order as the real one and saves the root.
        candidates.push_back({light, at, radius, (at.x - centre.x) * (at.x - centre.x) + (at.y - centre.y) * (at.y - centre.y), light->get_instance_id()});
    }
    // Equal distances keep the order of the instance ids, so lamps never swap places and flicker.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.id < b.id;
    });
    if (candidates.size() > static_cast<std::size_t>(MAX_LAMPS)) candidates.resize(MAX_LAMPS);

    const auto* layer = _game_map() ? dynamic_cast<const SpriteObjectLayer*>(_game_map()->sprite_objects.get()) : nullptr;
    SpriteObjectDB* db = layer ? layer->object_db() : nullptr;
    std::vector<Lamp> lamps;
    for (const Candidate& c : candidates) {
        const auto* tile_light = dynamic_cast<const TileLight*>(c.light);
        const int resolved = tile_light ? tile_light->resolved_floor() : TileLight::NO_FLOOR;
        // A light without a resolved floor is treated as standing on floor 0.
        const int floor = resolved == TileLight::NO_FLOOR ? 0 : resolved;
        Vector2 at = c.screen;
        float flame = LAMP_HEIGHT;
        float stem = 0.0f;
        const auto* prop = dynamic_cast<const engine::Node2D*>(c.light->get_parent());
        // For a prop with a known lamp head, the light moves from its node to the head drawn in
        // the picture. This happens after the sort, so which lamps are kept still depends on the
        // light node's position.
        if (db && prop && SpriteObjectLayer::is_prop(prop)) {
            const engine::Value& id = prop->get_meta("sprite_object_id");
            const auto head = id.is_number() ? SpriteObjectPictures::of(*db).lamp_head(id.get<std::int32_t>())
                                             : std::nullopt;
            if (head && head->height >= 0) {
                Vector2 offset;
                if (const auto* still = dynamic_cast<const engine::Sprite2D*>(prop)) offset = still->get_offset();
                else if (const auto* moving = dynamic_cast<const engine::AnimatedSprite2D*>(prop)) offset = moving->get_offset();
                // The head's place is in the picture's own pixels, so the sprite's offset is added
                // first, then the prop's transform, then the canvas.
                at = canvas.xform(prop->get_global_transform().xform(offset + Vector2{head->x, head->y}));
                flame = static_cast<float>(head->height) + 2.0f;
                stem = static_cast<float>(head->height) * LEAN * zoom;
            }
        }
        const engine::Color colour = c.light->get_color();
        const float energy = c.light->get_energy();
        // The order of the components is what the resolve shader receives: screen x and y, radius
        // and flame height, then the colour times energy and the stem. A head 20 high on floor 2
        // gives a height of 2 x STOREY + 22 and, at zoom 2, a stem of 40 x LEAN.
        lamps.push_back({Vector4f{at.x, at.y, c.radius, static_cast<float>(floor) * STOREY + flame},
                         Vector4f{colour.r * energy, colour.g * energy, colour.b * energy, stem}});
    }
    return lamps;
}

}  // namespace game
