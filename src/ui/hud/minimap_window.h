#pragma once
// The minimap (node Control/Minimap, a dockable HUD window, open at start): an
// off-screen view whose camera stands on the own character plus a pan offset
// draws the map's baked overview and a live mirror of the streamed chunks' tile
// layers (one layer copied per frame); over it stand markers for the own
// character, monsters, players, NPCs and floor transitions, and the team pings
// of the shown map, channel and floor. Zoom, pan, fit, recenter, a floor
// preview from -10 to 10, the world clock, the cell readout, the frame-rate
// and ping counters and the channel drop-down.
//   Minimap / Main: TitleBar (TimeIcon, TimeLabel), Header / HeaderContent
//     (FPSLabel, PingLabel), ChannelBar / ChannelButton, MapContainer
//     (MapView, EntitiesContainer, PlayerMarker, TeamPingOverlay, ZoomControls,
//     FloorControls, MapNameLabel), Footer / CoordLabel; MinimapViewport
//     (Camera, Overview, GameMap)

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/render/Node2D.h"
#include "engine/ui/PanelContainer.h"
#include "src/systems/minimap_links.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/hud/hud_window.h"
#include "src/ui/hud/minimap_ping_source.h"

namespace engine {
class Button;
class Camera2D;
class Label;
class MenuButton;
class SubViewport;
class TextureRect;
class TileMapLayer;
}  // namespace engine

namespace game {

class Entity;
class GameMap;
class MinimapOverviewLayer;
class MinimapPingOverlay;
class PanelTitleBar;

class MinimapWindow : public engine::PanelContainer, public HudWindow, public MinimapLinks, public MinimapPingSource {
public:
    static constexpr float INITIAL_ZOOM = 0.5f;
    static constexpr float MIN_ZOOM = 0.1f;
    static constexpr float MAX_ZOOM = 3.0f;
    static constexpr float ZOOM_FACTOR = 1.25f;
    static constexpr float DETAIL_ZOOM = 0.1f;
    static constexpr float DETAIL_MARKER_ZOOM = 0.04f;
    static constexpr int MIN_PREVIEW_FLOOR = -10;
    static constexpr int MAX_PREVIEW_FLOOR = 10;
    static constexpr float STREAMED_CHUNK_WORLD_SIZE = 1024.0f;
    static constexpr float MAX_PAN_DISTANCE = 1024.0f;
    static constexpr float TILE_SIZE = 32.0f;
    static constexpr engine::Vector2 PANEL_SIZE{200.0f, 220.0f};
    static constexpr float RESIZE_HANDLE_HEIGHT = 10.0f;
    static constexpr float MIN_HEIGHT = 100.0f;
    // Markers of the frame at most: the scene's registries are capped, this caps the transitions too.
    static constexpr std::size_t MAX_MARKERS = 1024;
    static constexpr std::size_t MAX_PENDING_COPIES = 4096;
    static constexpr const char* FRAME_COST_KIND = "minimap";

    // One marker look.
    struct MarkerStyle {
        std::string_view icon;
        float size;
        int font_size;
        engine::Color color;
        int outline;
        int z;  // the order of the kinds: the window draws in child order
    };
    [[nodiscard]] static MarkerStyle marker_style(std::string_view kind);
    // "monster_" or "monster_boss_" with "aggressive" or "passive".
    [[nodiscard]] static std::string _monster_marker_profile(std::string_view classification, std::string_view disposition);
    // The arrow's turn in degrees for a facing name.
    [[nodiscard]] static float facing_degrees(std::string_view facing);

    MinimapWindow();
    ~MinimapWindow() override;

    // --- the map follower (MinimapLinks) ---
    void update_floor(int floor_z) override;
    void refresh_map() override;
    void set_map_name(const std::string& text) override;

    // --- team pings (MinimapPingSource) ---
    [[nodiscard]] std::optional<PingTarget> get_ping_target_at_screen(engine::Vector2 screen_pos) const override;

    // --- the HUD (HudWindow) ---
    bool _on_open_pressed() override;
    bool _on_close_pressed() override;
    bool set_open(bool open, bool instant = false) override { return open ? _on_open_pressed() : _close(instant); }
    [[nodiscard]] std::optional<bool> is_open() const override { return _is_open; }
    [[nodiscard]] bool is_collapsed() const override { return _contract.is_collapsed(); }
    bool set_collapsed(bool collapsed) { return _contract.set_collapsed(collapsed); }
    [[nodiscard]] engine::Control* body() const override { return _main; }

    // --- the per-frame update (the developer tools call it themselves) ---
    void update_frame();

    // --- view controls ---
    void _on_zoom_in();
    void _on_zoom_out();
    void _on_fit_map();
    void _on_recenter();
    void _on_floor_up();
    void _on_floor_down();
    void _set_selected_floor(int floor_z);
    void _reset_preview_floor();
    void _sync_overview();
    void _clamp_pan();
    void _reset_map_pan();
    void _apply_counter_visibility();
    // Fills the drop-down from the chosen world's channels (at creation).
    void _setup_channel_selector();
    void _on_channel_menu_id_pressed(int id);
    void _on_channel_switch_failed(const std::string& message);
    // Pans by a screen delta (a right-button drag).
    void pan_by(engine::Vector2 screen_delta);

    // --- injected or looked up (tools and tests set them) ---
    engine::ObjectRef<engine::Node> game_ref;
    engine::ObjectRef<Entity> local_player;
    engine::ObjectRef<GameMap> game_map;

    // --- view state ---
    float zoom_level = INITIAL_ZOOM;
    float min_zoom = MIN_ZOOM;
    float max_zoom = MAX_ZOOM;
    engine::Vector2 map_size{180.0f, 180.0f};
    engine::Vector2 map_pan_offset;
    int selected_floor = 0;
    bool _manual_floor = false;
    bool _fit_to_map = false;
    bool _map_panning = false;
    bool _resizing = false;
    std::string _preview_map_name;
    engine::Rect2 _world_bounds;
    engine::Vector2 last_map_pos;
    int _motion_generation = 0;

    // --- read by tests and benchmarks ---
    [[nodiscard]] engine::Label* fps_label() const { return _fps_label; }
    [[nodiscard]] engine::Label* ping_label() const { return _ping_label; }
    [[nodiscard]] engine::Label* map_name_label() const { return _map_name_label; }
    [[nodiscard]] engine::Label* floor_label() const { return _floor_label; }
    [[nodiscard]] engine::Label* coord_label() const { return _coord_label; }
    [[nodiscard]] engine::Label* time_label() const { return _time_label; }
    [[nodiscard]] engine::Label* time_icon() const { return _time_icon; }
    [[nodiscard]] engine::Label* player_marker() const { return _player_marker; }
    [[nodiscard]] engine::Control* map_container() const { return _map_container; }
    [[nodiscard]] engine::Control* channel_bar() const { return _channel_bar; }
    [[nodiscard]] engine::MenuButton* channel_button() const { return _channel_button; }
    [[nodiscard]] engine::Button* button(std::string_view name) const;
    [[nodiscard]] MinimapPingOverlay* ping_overlay() const { return _ping_overlay; }
    [[nodiscard]] MinimapOverviewLayer* overview() const { return _overview; }
    [[nodiscard]] engine::Node2D* detail_root() const { return _detail_root.get(); }
    [[nodiscard]] engine::SubViewport* viewport() const { return _viewport; }
    [[nodiscard]] engine::Camera2D* camera() const { return _camera; }
    [[nodiscard]] std::size_t chunk_copy_count() const { return _chunk_copies.size(); }
    [[nodiscard]] std::size_t pending_copy_count() const { return _pending.size(); }
    [[nodiscard]] engine::Node2D* chunk_copy(const std::string& key) const;
    [[nodiscard]] std::size_t marker_count() const { return _character_markers.size() + _entity_markers.size(); }
    [[nodiscard]] engine::Label* entity_marker(const std::string& key) const;
    [[nodiscard]] int layer_copies_made() const { return _layer_copies_made; }
    [[nodiscard]] int syncs() const { return _syncs; }
    [[nodiscard]] int map_refreshes() const { return _refreshes; }

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _gui_input(engine::InputEvent& event) override;
    void _draw() override;

private:
    struct CopyJob {
        std::string key;  // "" for a root layer
        engine::ObjectRef<engine::Node> instance;
        engine::ObjectRef<engine::TileMapLayer> source;
        engine::ObjectRef<engine::Node> parent;
    };

    // minimap_window.cpp: the frame around the map
    void _build();
    void _build_map_area();
    void _on_map_input(engine::InputEvent* event);
    bool _handle_wheel(engine::InputEvent& event);
    bool _close(bool instant);
    void _place_at_opening();
    void _after_motion_closed(int generation);
    void _update_counters();

    // minimap_window_view.cpp: references, mirror, floors, zoom, pan
    void _find_references();
    void setup_minimap_viewport();
    [[nodiscard]] bool _detail_is_needed() const;
    engine::Node2D* _detail_root_node();
    void _clear_mirror();
    [[nodiscard]] bool _chunk_is_eligible(const std::string& key, const engine::Node* node) const;
    // What the chunk copies follow: the floor shown, the chunks mirrored (key and node) and the
    // map's own tile layers, compared frame to frame without writing it out as text.
    struct ChunkSignature {
        int floor = 0;
        std::vector<std::pair<std::string, engine::InstanceId>> chunks;  // sorted
        std::vector<engine::InstanceId> root_layers;                     // sorted
        bool operator==(const ChunkSignature&) const = default;
    };
    void _compute_chunk_signature(ChunkSignature& out) const;
    void _sync_chunk_copies();
    void _sync_root_layer_copies();
    void _advance_detail_copy();
    void _refresh_buttons();
    void _update_footer_and_clock();
    [[nodiscard]] int _character_floor() const;
    [[nodiscard]] engine::Vector2 _character_position() const;

    // minimap_window_markers.cpp
    void _style_marker(engine::Label* marker, std::string_view kind) const;
    void _update_local_player_marker();
    void _update_team_ping_markers();
    void _update_entity_markers();
    struct EntityMarker;
    void _update_entity_marker(const std::string& key, std::string_view kind, engine::Vector2 world);
    void _update_character_marker(std::uint8_t group, std::int64_t id, std::string_view kind, engine::Vector2 world);
    void _place_marker(EntityMarker& slot, std::string_view kind, engine::Vector2 world);
    void _remove_stale_entity_markers();
    void _free_entity_markers();

    engine::Control* _main = nullptr;
    PanelTitleBar* _title_bar = nullptr;
    engine::Control* _header = nullptr;
    engine::Control* _channel_bar = nullptr;
    engine::MenuButton* _channel_button = nullptr;
    engine::Control* _map_container = nullptr;
    engine::Control* _footer = nullptr;
    engine::Control* _entities_container = nullptr;
    engine::TextureRect* _map_view = nullptr;
    engine::Label* _fps_label = nullptr;
    engine::Label* _ping_label = nullptr;
    engine::Label* _time_label = nullptr;
    engine::Label* _time_icon = nullptr;
    engine::Label* _coord_label = nullptr;
    engine::Label* _floor_label = nullptr;
    engine::Label* _map_name_label = nullptr;
    engine::Label* _player_marker = nullptr;
    MinimapPingOverlay* _ping_overlay = nullptr;
    engine::SubViewport* _viewport = nullptr;
    engine::Camera2D* _camera = nullptr;
    MinimapOverviewLayer* _overview = nullptr;
    engine::ObjectRef<engine::Node2D> _detail_root;
    DockableWindowContract _contract;
    bool _started = false;
    bool _is_open = true;
    bool _map_initialized = false;
    bool _dragging = false;
    engine::Vector2 _drag_offset;
    float _resize_start_height = 0.0f;
    float _resize_start_mouse = 0.0f;
    bool _player_marker_compact = false;
    int _fps_frames = 0;
    double _fps_window_s = 0.0;
    int _fps_value = 0;

    std::unordered_map<std::string, engine::ObjectRef<engine::Node2D>> _chunk_copies;
    std::unordered_map<std::string, std::uint64_t> _chunk_source_ids;
    std::unordered_map<std::uint64_t, engine::ObjectRef<engine::TileMapLayer>> _root_layer_sources;
    std::unordered_map<std::uint64_t, engine::ObjectRef<engine::TileMapLayer>> _root_layer_copies;
    std::deque<CopyJob> _pending;
    std::optional<ChunkSignature> _last_chunk_signature;
    ChunkSignature _chunk_signature_now;  // this frame's, its room kept between frames
    int _layer_copies_made = 0;
    int _syncs = 0;
    int _refreshes = 0;

    // A marker, the profile it is styled with, the last update pass that placed it and where
    // it was put from (a pass touches each of hundreds of markers: no set of names is built
    // per frame, and one that stands still under a still map is not set again).
    struct EntityMarker {
        engine::ObjectRef<engine::Label> label;
        std::string kind;
        std::uint64_t pass = 0;
        engine::Vector2 world, half;  // where from, and half its size then
        std::uint64_t placed_in_view = 0;  // 0: never placed
    };
    // Characters' markers by their group (monster, player, NPC) and id; transitions by name.
    struct CharacterKey {
        std::uint8_t group = 0;
        std::int64_t id = 0;
        bool operator==(const CharacterKey&) const = default;
    };
    struct CharacterKeyHash {
        std::size_t operator()(const CharacterKey& k) const noexcept {
            return std::hash<std::int64_t>{}(k.id) * 31u + k.group;
        }
    };
    std::unordered_map<CharacterKey, EntityMarker, CharacterKeyHash> _character_markers;
    std::unordered_map<std::string, EntityMarker> _entity_markers;
    // The map's placing of this pass (centre, zoom, size): each new one is counted up from 1.
    engine::Vector2 _marker_centre;
    engine::Vector2 _marker_view_size;
    float _marker_view_zoom = 0.0f;
    std::uint64_t _marker_view = 0;
    std::uint64_t _marker_pass = 0;
    std::size_t _touched = 0;  // markers placed in this pass
};

}  // namespace game
