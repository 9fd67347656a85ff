#pragma once
// The world overlay, Game/WorldUI: the screen-space layer that follows every
// character on the map. For each player, monster and NPC it keeps one overhead
// display (EntityUIRecord): the name line with its guild plate, the title row,
// badge and frame style, the HP bar with its damage ghost and shield segment,
// the mana row and the action row (progress channels and energy), and the speech
// bubbles. It also shows the pooled floating combat texts, multi-hit sequences
// and the direct floating numbers. One full-screen container that ignores the
// pointer holds it all; every element is counter-scaled against the interface
// scale and drawn with nearest-neighbour filtering. Its per-frame pass runs at
// priority 200, after the camera and the characters have moved.
//
// Its two clickable elements (world_ui_labels.cpp) share one overhead label style:
// the sign with a stall's name above a player whose stall is open, and the name
// label over the floating ground item nearest the pointer. The overlay tests
// clicks on them itself, before the scene root's world clicks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Transform2D.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Texture2D.h"
#include "src/entities/entity_ui_record.h"

namespace engine {
class Camera2D;
class Font;
class Label;
class TextureProgressBar;
class VBoxContainer;
class Tween;
}  // namespace engine

namespace game {

class Entity;
class MultiHitComboVFX;
class WorldItem;

class WorldUI : public engine::CanvasLayer {
public:
    using Value = engine::Value;
    using Color = engine::Color;
    using Vector2 = engine::Vector2;
    using RecordPtr = std::shared_ptr<EntityUIRecord>;

    static constexpr std::string_view NODE_NAME = "WorldUI";
    static constexpr int PRIORITY = 200;
    // --- the display ---
    static constexpr float ENTITY_STACK_GAP = 2.0f;
    static constexpr int GUILD_TAG_FONT_DELTA = 5;
    static constexpr float GUILD_TAG_GAP = 3.0f;
    static constexpr int GUILD_TAG_PAD_X = 5;
    static constexpr float GUILD_TAG_PAD_Y = 3.0f;
    static constexpr std::uint32_t GUILD_TAG_TEXT = 0xf3f3f4;
    static constexpr std::uint32_t GUILD_TAG_BG = 0x212320;
    static constexpr std::string_view GUILD_PLATE_NODE = "Plate";  // the plate under the tag label
    static constexpr std::uint32_t NPC_NAME_COLOR = 0xedd4a1;
    // A colour written 0xrrggbb, as the ones above.
    [[nodiscard]] static engine::Color rgb_colour(std::uint32_t rgb);
    static inline const Color PARTY_NAME_COLOR{0.4f, 0.8f, 1.0f, 1.0f};
    static inline const Color NORMAL_NAME_COLOR{0.95f, 0.95f, 0.95f, 1.0f};
    static constexpr int ORPHAN_SWEEP_FRAMES = 60;
    // --- bars ---
    static constexpr double GHOST_HOLD_S = 0.5;  // ghost_bar_duration
    static constexpr double GHOST_DRAIN_TIME = 0.25;
    static constexpr double ENERGY_FULL = 100.0;
    static constexpr std::string_view LEGACY_PROGRESS_OWNER = "legacy";
    // --- floating texts ---
    static constexpr int FLOAT_TEXT_SIZE = 16;
    static constexpr float FLOAT_TEXT_BOX_WIDTH = 120.0f;
    static constexpr std::string_view FLOAT_TEXT_FONT_PATH = "assets/fonts/OpenSans-Bold.ttf";
    static inline const Color FLOAT_TEXT_DEFAULT_SHADOW{0, 0, 0, 0.9f};
    static constexpr std::size_t MAX_ACTIVE_FLOATING_TEXT = 64;
    static constexpr int FLOAT_TEXT_Z = 20;
    static constexpr int MIN_FONT_SIZE = 8, MAX_FONT_SIZE = 64;
    // --- bubbles ---
    static constexpr float CHAT_BUBBLE_OFFSET_Y = -50.0f;
    static constexpr int MAX_BUBBLES = 3;
    static constexpr double BUBBLE_HOLD_S = 5.0, BUBBLE_FADE_S = 1.0;
    static constexpr float BUBBLE_MIN_WIDTH = 250.0f;
    static constexpr int BUBBLE_FONT_SIZE = 16;
    static constexpr std::size_t MAX_BUBBLE_CHARS = 200;
    // --- stall signs and ground-item labels ---
    static constexpr float FLOATING_ITEM_HOVER_RADIUS = 16.0f;   // world units
    static constexpr float FLOATING_ITEM_LABEL_OFFSET_Y = -28.0f;  // screen units above the item
    static constexpr float SHOP_SIGN_OFFSET_Y = -72.0f;           // screen units above the display
    static constexpr std::size_t MAX_SHOP_NAME_CHARS = 48;
    // Registered floating items kept at most (the registry keeps no more items than this).
    static constexpr std::size_t MAX_FLOATING_ITEMS = 4096;
    static constexpr int OVERHEAD_LABEL_Z = 15;
    // How far a display's parts reach from its anchor, in screen units, at the largest bar
    // scale (the bubbles rise highest): a display whose reach misses the view is not drawn.
    static constexpr float DISPLAY_REACH_X = 320.0f, DISPLAY_REACH_UP = 640.0f, DISPLAY_REACH_DOWN = 128.0f;
    static constexpr int OVERHEAD_LABEL_FONT_SIZE = 11;
    static constexpr std::string_view HOVER_LABEL_NODE = "FloatingItemLabel";

    WorldUI();
    ~WorldUI() override;

    // --- displays ---
    RecordPtr create_entity_ui(Entity* entity, const std::string& entity_name, double max_hp,
                               const std::string& entity_type = "player", double initial_hp = -1.0,
                               const std::string& party_name = "", const std::string& behavior = "");
    void remove_entity_ui(Entity* entity);
    void update_entity_name(Entity* entity, const std::string& new_name);
    void update_entity_guild_tag(Entity* entity, const std::string& guild_tag);
    void update_entity_party_name(Entity* entity, const std::string& party_name);
    void set_entity_level(Entity* entity, int level);
    void set_entity_party_style(Entity* entity, bool is_party_member);
    void set_entity_behavior(Entity* entity, const std::string& behavior);
    void set_entity_boss(Entity* entity, bool is_boss);
    void set_entity_visibility(Entity* entity, bool should_be_visible);
    [[nodiscard]] Vector2 world_to_screen(Vector2 world_pos, const engine::Camera2D* camera) const;
    [[nodiscard]] static float overhead_lift(const EntityUIRecord& ui, float zoom);
    [[nodiscard]] EntityUIRecord* record_of(const Entity* entity) const;
    [[nodiscard]] std::size_t record_count() const { return _records.size(); }
    [[nodiscard]] engine::Control* container() const;
    // A picture of the bars folder, as drawn (a region of the shared bar atlas).
    [[nodiscard]] static engine::TextureRef bar_picture(std::string_view file);
    // Draw layers inside a display: every bar of every display first (the bar atlas), then the
    // guild plates (flat colour), then their tags, the names and the titles (all sizes from the
    // one glyph atlas) and the bubbles, so the overlay's batches follow its atlases rather than
    // its characters.
    static constexpr int PLATE_Z = 1, TAG_Z = 2, NAME_Z = 3, TITLE_Z = 4, BUBBLE_Z = 5;
    // The last per-frame pass, in microseconds.
    [[nodiscard]] std::int64_t last_pass_usec() const { return _last_pass_usec; }

    // --- bars and progress ---
    void update_entity_hp(Entity* entity, double current_hp, double max_hp, bool silent = false);
    void apply_entity_hp_delta(Entity* entity, const Value& delta, bool silent = false);
    void update_entity_shield(Entity* entity, double shield, bool silent = true);
    void update_entity_mana(Entity* entity, double current_mana, double max_mana);
    void apply_entity_mana_delta(Entity* entity, const Value& delta);
    void clear_entity_mana(Entity* entity);
    void update_entity_energy(Entity* entity, double energy);
    void show_progress_bar(Entity* entity, double duration, double remaining = -1.0,
                           const std::string& owner_token = std::string(LEGACY_PROGRESS_OWNER));
    void hide_progress_bar(Entity* entity, const std::string& owner_token = "");
    [[nodiscard]] std::string active_progress_bar_owner(const Entity* entity) const;
    [[nodiscard]] bool has_progress_bar_owner(const Entity* entity, const std::string& owner_token) const;

    // --- floating texts, sequences and bubbles ---
    engine::Label* show_floating_text(Entity* entity, const std::string& text, const Color& color,
                                      int font_size = FLOAT_TEXT_SIZE, const Color& shadow_color = FLOAT_TEXT_DEFAULT_SHADOW);
    engine::Label* show_floating_text_at_world_position(Vector2 world_position, const std::string& text,
                                                        const Color& color, int font_size = FLOAT_TEXT_SIZE,
                                                        const Color& shadow_color = FLOAT_TEXT_DEFAULT_SHADOW);
    MultiHitComboVFX* show_floating_text_sequence(Entity* entity, const Value& frames, double interval_seconds,
                                                  double initial_delay_seconds = 0.0);
    void clear_transient_feedback();
    void show_entity_chat(Entity* entity, const std::string& message, const Color& font_color = {1, 1, 0, 1},
                          bool show_speaker_name = true);
    [[nodiscard]] static std::string _format_overhead_message(const std::string& entity_name, const std::string& message,
                                                              bool show_speaker_name = true);
    // Text from outside made safe for a bubble: plain, no control or bidi characters, at most 200 characters.
    [[nodiscard]] static std::string bubble_text(const std::string& text);
    void show_floating_damage(Entity* entity, double damage);
    void show_crit_damage(Entity* entity, std::int64_t damage);
    void show_floating_heal(Entity* entity, double amount);
    void show_floating_mana(Entity* entity, double amount);
    [[nodiscard]] std::size_t live_floating_texts() const { return _active_texts.size(); }
    [[nodiscard]] std::size_t floating_labels_created() const { return _labels_created; }
    [[nodiscard]] std::uint64_t floating_text_generation() const { return _generation; }
    // The drift's coin and distances (tests and captures fix it).
    void set_random_seed(std::uint32_t seed) { _random.seed(seed); }

    // --- stall signs and ground-item labels (world_ui_labels.cpp) ---
    // Creates, renames or (closed) removes the sign above an entity with a display.
    void set_entity_shop(Entity* entity, std::int64_t owner_id, const std::string& shop_name, bool is_open);
    void register_floating_item(WorldItem* item);
    [[nodiscard]] std::size_t floating_item_count() const { return _floating_items.size(); }
    [[nodiscard]] WorldItem* hovered_floating_item() const;
    [[nodiscard]] engine::Label* floating_item_label() const;
    [[nodiscard]] Vector2 screen_to_world(Vector2 screen_pos, const engine::Camera2D* camera) const;
    // The sign and hover label look: a dark plate with a gold rim and warm text.
    [[nodiscard]] static std::unique_ptr<engine::Label> _make_overhead_label(const std::string& name);
    // Whether a world drag is under way (connected to the drag manager's is_dragging).
    std::function<bool()> is_dragging;
    engine::Signal<std::int64_t> shop_sign_clicked;                         // owner id
    engine::Signal<std::int64_t, engine::Vector2i, int> floating_item_clicked;  // item id, tile, floor

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    struct Held {
        engine::ObjectRef<Entity> entity;
        RecordPtr record;
    };
    struct ProgressChannel {
        std::int64_t start_time = 0;
        double duration = 1.0;
        std::string owner;
        std::int64_t sequence = 0;
    };

    [[nodiscard]] EntityUIRecord* _find(const Entity* entity) const;
    void _on_general_setting(const std::string& key, const Value& value);
    void _apply_entity_display_settings(EntityUIRecord& ui);
    void _layout_entity_stack(EntityUIRecord& ui);
    void _layout_guild_tag(EntityUIRecord& ui);
    void _fit_guild_tag_plate(EntityUIRecord& ui);
    void _refresh_entity_name_label(EntityUIRecord& ui);
    void _set_title_row(EntityUIRecord& ui, const std::string& text);
    void _refresh_frame_style(EntityUIRecord& ui);
    // The parts most displays never show, made the first time each is wanted (world_ui_parts.cpp).
    engine::Label* _title_part(EntityUIRecord& ui);
    engine::TextureProgressBar* _shield_part(EntityUIRecord& ui);
    engine::TextureProgressBar* _action_part(EntityUIRecord& ui);
    engine::VBoxContainer* _bubbles_part(EntityUIRecord& ui);
    engine::Label* _guild_tag_part(EntityUIRecord& ui);
    void _gc_orphaned_ui();
    void _redraw_plates_if_moved();
    // What placing needs of the view and the camera, read once a frame rather than once a display.
    struct ScreenMap {
        Vector2 half;
        Vector2 zoom{1.0f, 1.0f};
        Vector2 center;
        engine::Rect2 visible;
        bool has_view = false;
        [[nodiscard]] Vector2 to_screen(Vector2 world) const;
    };
    [[nodiscard]] ScreenMap _screen_map(const engine::Camera2D& camera) const;
    void _place(Entity* entity, EntityUIRecord& ui, const ScreenMap& view);
    [[nodiscard]] Vector2 _anchor(const Entity* entity) const;
    // bars
    void _refresh_hp_shield_scale(EntityUIRecord& ui);
    void _set_vitals(EntityUIRecord& ui, double hp, double max_hp, double shield, bool allow_ghost);
    void _show_ghost(EntityUIRecord& ui, double old_total, double new_total);
    void _empty_mana(EntityUIRecord& ui);
    [[nodiscard]] static bool _progress_in_mana_row(const EntityUIRecord& ui);
    void _draw_progress(EntityUIRecord& ui, double ratio);
    void _set_progress_bar_hidden(EntityUIRecord& ui);
    void _render_energy(const Entity* entity, EntityUIRecord& ui);
    void _advance_progress(Entity* entity, EntityUIRecord& ui);
    [[nodiscard]] bool _action_row_wanted(const Entity* entity, const EntityUIRecord& ui) const;
    void _forget_progress(const Entity* entity);
    // floating texts
    engine::Label* _acquire_floating_text_label();
    void _admit_floating_text_label(engine::Label* label);
    void _cancel_floating_text_label(engine::Label* label);
    void _finish_floating_text_label(engine::Label* label, std::uint64_t generation);
    void _deactivate_floating_text_label(engine::Label* label);
    void _animate_floating_text(engine::Label* label, Vector2 start, const Color& color);
    void _fade_stationary_floating_text(engine::Label* label);
    void _on_sequence_frame(const Value& frame, Vector2 world_position);
    void _direct_number(Entity* entity, const std::string& text, const Color& color, int size, float drift, bool crit);
    [[nodiscard]] float _drift(const Color& color);
    [[nodiscard]] std::shared_ptr<engine::Font> _floating_font();
    void _place_bubbles(EntityUIRecord& ui);
    // stall signs and ground-item labels
    void _place_shop_sign(EntityUIRecord& ui);
    void _update_floating_item_label(const engine::Camera2D& camera);
    [[nodiscard]] WorldItem* _floating_item_under_cursor(Vector2 pointer_screen, const engine::Camera2D& camera) const;
    [[nodiscard]] static std::string _floating_item_text(const WorldItem& item);
    [[nodiscard]] bool _press_shop_sign(Vector2 pointer);
    [[nodiscard]] bool _try_pickup_floating_item();
    [[nodiscard]] static bool _shows_point(const engine::Control* label, Vector2 pointer);

    std::unordered_map<engine::InstanceId, Held> _records;
    engine::ObjectRef<engine::Control> _container;
    // Progress channels per entity and owner, and the drawn one.
    std::unordered_map<engine::InstanceId, std::map<std::string, ProgressChannel>> _channels;
    std::unordered_map<engine::InstanceId, ProgressChannel> _active_actions;
    std::int64_t _progress_sequence = 0;
    // The floating-text pool.
    std::vector<engine::ObjectRef<engine::Label>> _active_texts;
    std::vector<std::unique_ptr<engine::Label>> _pool;
    std::unordered_map<engine::InstanceId, std::shared_ptr<engine::Tween>> _text_tweens;
    std::shared_ptr<engine::Font> _shared_font;
    bool _font_tried = false;
    std::uint64_t _generation = 0;
    std::size_t _labels_created = 0;
    std::mt19937 _random{0x5eed};
    std::uint64_t _frames = 0;
    std::int64_t _last_pass_usec = 0;
    // Where the overlay's pixels land on the view when the plates were last drawn: a plate draws
    // whole-pixel rows only on whole pixels (guild_plate_box.h), so a change draws them again.
    engine::Transform2D _plates_drawn_at;
    // Floating ground items in order of registration; freed ones drop out each frame.
    std::vector<engine::ObjectRef<WorldItem>> _floating_items;
    engine::ObjectRef<engine::Label> _hover_label;
    engine::ObjectRef<WorldItem> _hovered_item;
};

}  // namespace game
