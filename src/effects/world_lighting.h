#pragma once
// The world's sun and lamp shadows (`World/Lighting`, group "world_lighting"), made
// by the day and night cycle when it enters the tree. Every caster carries a hidden
// height twin (`PROXY_NAME`) that only the off-screen height view draws; the shadow
// view casts the sun from that picture, the resolve view adds the nearest lamps and
// the ambient colour, and the full-screen layer `WorldShadows/Composite` lays the
// result over the world. Switched off, nothing is drawn or sampled, but new
// characters, props and terrain still get their twins.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2i.h"
#include "engine/core/Signal.h"
#include "engine/core/Transform2D.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Node2D.h"
#include "engine/render/ShaderValue.h"

namespace engine {
class CanvasLayer;
class ShaderMaterial;
class Sprite2D;
class Texture;
class SubViewport;
class Viewport;
}  // namespace engine

namespace game {

class GameMap;
class ShadowBody;
class ShadowReach;
class SilhouetteMasks;
class SpriteObjectPictures;

class WorldLighting : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "Lighting";
    static constexpr std::string_view GROUP = "world_lighting";
    static constexpr std::uint32_t HEIGHT_LAYER = 1u << 19;
    static constexpr float STOREY = 63.0f;
    static constexpr int MARGIN = 192;
    static constexpr float SHADOW_SCALE = 0.5f;
    static constexpr int MAX_LAMPS = 16;
    static constexpr float LAMP_HEIGHT = 28.0f;
    static constexpr float LEAN = 0.509f;
    static constexpr std::string_view PROXY_NAME = "HeightProxy";
    static constexpr int RECEIVER_GROUND = 0;
    static constexpr int RECEIVER_STRUCTURE = 1;
    static constexpr int RECEIVER_ACTOR = 2;
    static constexpr engine::Vector2 FOOT{16.0f, 16.0f};
    static constexpr float LAMP_RADIUS_PX = 128.0f;
    static constexpr int UNSET_FLOOR = -2147483647 - 1;
    static constexpr std::string_view SILHOUETTE = "Silhouette";
    static constexpr std::string_view HEIGHT_VIEW = "HeightView";
    static constexpr std::string_view SHADOW_VIEW = "ShadowView";
    static constexpr std::string_view RESOLVE_VIEW = "ResolveView";
    static constexpr std::string_view LAYER_NAME = "WorldShadows";
    static constexpr std::string_view COMPOSITE = "Composite";
    static constexpr std::string_view SMOOTHING_NAME = "WorldSmoothing";
    // Nodes added in one frame wait here for the end of the frame; a flood past this is dropped.
    static constexpr std::size_t PENDING_CAP = 65536;
    // The sun's march: STEPS reads RISE apart (shaders/world_shadow.glsl keeps the same).
    static constexpr int MARCH_STEPS = 40;
    static constexpr float MARCH_RISE = 5.0f;
    // The highest a character's twin stands above its floor (height_proxy.glsl's body rule).
    static constexpr float BODY_TOP = 48.0f / LEAN + 2.0f;
    // Bands of rows a body's top is told apart in: its lower rows stand lower.
    static constexpr int BODY_BANDS = 8;
    // The highest a prop's twin can stand above its floor (its picture's red at full), for a
    // twin met already made, whose picture's own top is not looked up.
    static constexpr float PROP_TOP = 255.0f;

    // One lamp as the resolve pass gets it.
    struct Lamp {
        engine::Vector4f pos;    // screen x, y, screen radius, height (floor × STOREY + flame)
        engine::Vector4f light;  // colour × energy, stem lean in screen pixels
        bool operator==(const Lamp&) const = default;
    };

    WorldLighting();
    ~WorldLighting() override;

    void set_enabled(bool enabled);
    [[nodiscard]] bool is_enabled() const { return _enabled; }
    [[nodiscard]] bool is_resting() const { return _resting; }
    // Whether the resolve pass runs: only while a lamp is in view (see _resolve_lamps).
    [[nodiscard]] bool is_resolving() const { return _resolving; }
    // The silhouette copies the actor's current frame, or hides without one; with `masks`, it
    // draws the frame's copy on `pictures`' height page where there is one.
    // `copied`, when given, keeps the last frame whose copy was found, so a frame shown again is
    // not looked up again.
    struct CopiedFrame {
        engine::TextureRef frame;
        engine::TextureRef copy;
        const SpriteObjectPictures* pictures = nullptr;
    };
    static void follow_frame(const ShadowBody& actor, const engine::Node2D& proxy, engine::Sprite2D& silhouette,
                             SilhouetteMasks* masks = nullptr, SpriteObjectPictures* pictures = nullptr,
                             CopiedFrame* copied = nullptr);

    [[nodiscard]] static engine::Vector2i height_size_for(engine::Vector2 view);
    [[nodiscard]] static engine::Vector2i shadow_size_for(engine::Vector2 view);

    engine::ObjectRef<engine::Node> cycle;  // a DayNightCycle (or one derived from it)

    // --- the parts, read by the tools and tests ---
    [[nodiscard]] engine::SubViewport* height_view() const;
    [[nodiscard]] engine::SubViewport* shadow_view() const;
    [[nodiscard]] engine::SubViewport* resolve_view() const;
    [[nodiscard]] engine::CanvasLayer* shadows_layer() const;
    [[nodiscard]] engine::ShaderMaterial* shadow_material() const { return _shadow_material.get(); }
    [[nodiscard]] engine::ShaderMaterial* resolve_material() const { return _resolve_material.get(); }
    [[nodiscard]] engine::ShaderMaterial* composite_material() const { return _composite_material.get(); }
    // The shared proxy material of one kind, floor and picture, made on first use.
    [[nodiscard]] std::shared_ptr<engine::ShaderMaterial> proxy_material(int receiver, int floor, bool texture_height,
                                                                         bool relief);
    [[nodiscard]] std::size_t material_count() const { return _materials.size(); }
    [[nodiscard]] std::size_t watched_bodies() const { return _bodies.size(); }
    // The tops the sun's march reads this frame (see ShadowReach); null before the first frame.
    [[nodiscard]] const ShadowReach* reach() const { return _reach.get(); }
    // How many times the tops of the casters that stand still were drawn over the view again.
    [[nodiscard]] int still_reach_builds() const { return _still_builds; }
    [[nodiscard]] const std::vector<Lamp>& lamps() const { return _lamps; }
    // The lamps the resolve pass would get for this view transform and size.
    [[nodiscard]] std::vector<Lamp> gather_lamps(const engine::Transform2D& canvas, engine::Vector2 view) const;

    // Examines the nodes added this frame now, instead of at the end of the frame.
    void flush_watch();
    void _pre_draw();
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    struct Body {
        engine::ObjectRef<engine::Node2D> actor;
        engine::ObjectRef<engine::Node2D> proxy;
        engine::ObjectRef<engine::Sprite2D> silhouette;
        int floor = 0;
        CopiedFrame copied;
    };

    [[nodiscard]] engine::Viewport* _game_view() const;
    [[nodiscard]] GameMap* _game_map() const;
    [[nodiscard]] SpriteObjectPictures* _object_pictures() const;
    void _mark_layers();
    void _mark_ancestors(engine::Node* from);
    void _build_views();
    void _build_layer();
    void _watch(engine::Node* node);
    void _examine(engine::Node* node);
    void _examine_subtree(engine::Node* node);
    void _add_terrain_proxy(engine::Node2D& layer, int floor);
    void _add_body_proxy(engine::Node2D& actor, const ShadowBody& body);
    void _add_prop_proxy(engine::Node2D& prop);
    void _follow_bodies();
    void _send_sun();
    void _set_views_redraw(bool on);
    void _rest(bool resting);
    void _resolve_lamps(bool resolving);
    [[nodiscard]] engine::TextureRef _composite_picture() const;
    void _set_pass_inputs(std::string_view name, const engine::ShaderValue& value);
    void _update_reach(const engine::Transform2D& canvas, engine::Vector2i picture, float zoom);
    static void _raise_body(ShadowReach& reach, const engine::Transform2D& to_picture,
                            const engine::Sprite2D& silhouette, float floor_height);
    void _set_pass_reaches(engine::Vector2 view, engine::Vector2 shadow, float zoom);
    [[nodiscard]] std::optional<engine::Rect2i> _height_read_part(engine::Vector2 view, engine::Vector2i picture,
                                                                  float zoom) const;

    bool _enabled = true;
    bool _flush_queued = false;
    bool _resting = false;  // nothing to shade: the passes keep their pictures and the composite hides
    bool _resolving = true;  // a lamp is in view: the composite lays the resolved picture, else the sun's
    engine::ObjectRef<engine::Node2D> _world;
    engine::ObjectRef<engine::SubViewport> _height_view;
    engine::ObjectRef<engine::SubViewport> _shadow_view;
    engine::ObjectRef<engine::SubViewport> _resolve_view;
    engine::ObjectRef<engine::CanvasLayer> _layer;
    engine::ObjectRef<engine::Node> _shadow_rect;
    engine::ObjectRef<engine::Node> _resolve_rect;
    engine::ObjectRef<engine::Node> _composite;
    engine::ObjectRef<engine::Viewport> _hooked_view;
    engine::ConnectionId _pre_draw_hook = 0;
    engine::ConnectionId _added_hook = 0;
    std::shared_ptr<engine::ShaderMaterial> _shadow_material;
    std::shared_ptr<engine::ShaderMaterial> _resolve_material;
    std::shared_ptr<engine::ShaderMaterial> _composite_material;
    std::unordered_map<std::string, std::shared_ptr<engine::ShaderMaterial>> _materials;
    // What every proxy material draws as: their own values ride on the vertices.
    std::shared_ptr<const engine::ShaderMaterial> _proxy_batch;
    std::unique_ptr<SilhouetteMasks> _masks;
    std::unordered_map<std::uint64_t, Body> _bodies;
    std::vector<engine::ObjectRef<engine::Node>> _pending;
    struct Twin {
        engine::ObjectRef<engine::Node2D> node;  // a prop's twin, a raised layer's twin, or the layer itself
        float top = 0.0f;
        bool anywhere = false;  // a layer whose twin was made before: it may cover the whole picture
    };
    void _note_twin(engine::Node2D& node, bool terrain, float top, bool anywhere = false);
    // A caster that already had its twin (the world was lit before): the march's reach counts it too.
    void _know_twin(engine::Node2D& caster, engine::Node& proxy);
    std::unordered_map<std::uint64_t, Twin> _prop_twins;
    std::unordered_map<std::uint64_t, Twin> _terrain_twins;
    std::unique_ptr<ShadowReach> _reach;
    // The tops of props and raised ground, drawn over the view only when the view, the picture,
    // a raised layer's showing or the set of twins changes; bodies go on a copy of it each frame.
    // A prop's twin stands where its prop was placed: a prop placed again is a new twin.
    std::unique_ptr<ShadowReach> _still_reach;
    engine::Transform2D _still_canvas;
    engine::Vector2i _still_picture{-1, -1};
    std::vector<bool> _still_shown;
    int _still_stale = 1;  // how many more frames draw them again whatever holds
    int _still_builds = 0;
    void _build_still_reach(const engine::Transform2D& canvas, engine::Vector2i picture);
    [[nodiscard]] bool _still_reach_holds(const engine::Transform2D& canvas, engine::Vector2i picture);
    std::shared_ptr<engine::Texture> _reach_texture;
    std::vector<Lamp> _lamps;
    engine::Vector3f _last_sun{-1.0f, -1.0f, -1.0f};
};

}  // namespace game
