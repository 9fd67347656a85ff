#pragma once
// The HUD's skill bar: twelve slots and the profession slot in Control/SkillBar.
// What each slot holds (the stored form `HotbarSlots`: 13 texts, the twelve
// entries then the profession skill id), the records of every entry met
// (`available_skills`), loading from the character record with its migration,
// saving as `update_hotbar`, assigning and clearing, the watched bar, the slot
// press and skill use with their refusals and cooldowns, the key labels and their
// capture, and the profession slot. The HUD owns it. Its parts:
//   hud_hotbar.cpp             building, redrawing, catalogs, loading, saving, assigning
//   hud_hotbar_use.cpp         the slot press, skill and item use, cooldowns, failures
//   hud_hotbar_targeting.cpp   cell picks for tile, corpse and ally skills and item placement
//   hud_hotbar_keys.cpp        key labels, the key text and the key capture
//   hud_hotbar_profession.cpp  the profession slot's rules and button

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "src/ui/hud/hotbar_entry_info.h"

namespace engine {
class InputEvent;
class InputEventKey;
class Label;
class Node;
}  // namespace engine

namespace game {

class HUD;
class SkillButton;
class GameRootLinks;

class HudHotbar {
public:
    using Value = engine::Value;

    static constexpr int SLOT_COUNT = 12;
    static constexpr int PROFESSION_SKILL_HOTBAR_INDEX = 12;
    static constexpr const char* EMPTY = "empty";
    static constexpr const char* FALLBACK_ICON = "assets/images/skills/noneicon.png";
    static constexpr const char* PROFESSION_SKILL_ACTION = "use_profession_skill";
    static constexpr const char* CLICK_TO_USE = "Kliknij aby użyć";
    static constexpr const char* EMPTY_SLOT_TIP = "Pusty slot";
    static constexpr const char* LABEL_TIP = "Kliknij, aby zmienić skrót";
    static constexpr const char* NO_KEY = "—";
    // Stored entries are outside input: longer ones are no entries at all.
    static constexpr std::size_t MAX_ENTRY_BYTES = 128;
    static constexpr double ITEM_COOLDOWN_S = 1.0;
    static constexpr engine::Color PICK_TINT{0.62f, 0.93f, 1.0f, 1.0f};
    static constexpr engine::Color CAPTURE_TINT{1.0f, 0.9f, 0.55f, 1.0f};
    // The cooldown maps are keyed by server-sent skill ids: past this, the oldest-named are not added.
    static constexpr std::size_t MAX_COOLDOWN_IDS = 4096;

    struct SlotRow {
        const char* button;
        const char* action;
        const char* fallback_key;
    };
    static constexpr std::array<SlotRow, SLOT_COUNT> SLOTS{{{"LeftHandAttack", "action_slot_1", "1"},
                                                            {"Slot2", "action_slot_2", "2"},
                                                            {"Slot3", "action_slot_3", "3"},
                                                            {"Slot4", "action_slot_4", "4"},
                                                            {"Slot5", "action_slot_5", "5"},
                                                            {"Slot6", "action_slot_6", "6"},
                                                            {"RightHandAttack", "action_slot_7", "7"},
                                                            {"Shield", "action_slot_8", "8"},
                                                            {"Slot9", "action_slot_9", "9"},
                                                            {"Slot10", "action_slot_10", "0"},
                                                            {"Slot11", "action_slot_11", "-"},
                                                            {"Slot12", "action_slot_12", "="}}};

    explicit HudHotbar(HUD& hud);
    ~HudHotbar();
    HudHotbar(const HudHotbar&) = delete;
    HudHotbar& operator=(const HudHotbar&) = delete;

    // --- building and redrawing ---
    // Makes the thirteen buttons in Control/SkillBar (when the HUD is built).
    void build();
    // Loads the session's record and connects the catalogs, the socket and the key changes (when the HUD starts).
    void start();
    void _update_skill_button(int slot_index);
    void _on_skill_catalog_updated();
    void _on_profession_catalog_updated();
    void _on_language_changed();

    // --- loading and saving ---
    void _load_hotbar_from_data(const Value& data);
    void _save_hotbar();
    [[nodiscard]] Value hotbar_slots() const;

    // --- assigning and clearing ---
    void assign_item_to_slot(int slot_index, const Value& item_data);
    void assign_skill_to_slot(int slot_index, const std::string& skill_id, const Value& skill_info = Value::object());
    [[nodiscard]] bool can_assign_skill_to_hotbar(const std::string& skill_id, const Value& stats = Value::object()) const;
    void clear_skill_slot(int slot_index);

    // --- the watched bar ---
    void show_watched_hotbar(const Value& slots);
    void restore_own_hotbar();
    [[nodiscard]] bool is_showing_watched_hotbar() const { return _watched_stash.has_value(); }

    // --- use (hud_hotbar_use.cpp) ---
    void _on_skill_button_pressed(int slot_index);
    void _use_skill(const std::string& skill_id);
    void trigger_skill_cooldown(const std::string& skill_id, double duration);
    [[nodiscard]] bool _is_passive_skill(const std::string& skill_id) const;
    void _on_skill_used(std::int64_t source_id, const std::string& skill_id, std::int64_t cooldown_ms, std::int64_t target_id);
    void _on_skill_cast_failed(std::int64_t source_id, const std::string& skill_id, const std::string& reason);
    // Every frame: the cooldown overlays of the slots and the profession slot.
    void update_cooldowns();
    [[nodiscard]] static const char* skill_fail_key(std::string_view reason);  // null: nothing shown

    // --- cell picks (hud_hotbar_targeting.cpp) ---
    static constexpr std::string_view USE_ITEM_TARGET_PREFIX = "use_item:";
    void begin_use_item_targeting(const std::string& def_id, std::int64_t iid, std::int64_t max_range);
    void _cancel_tile_targeting(bool notify = true);
    // The prompt's runs: its text, then "(", the cancel hint with two keycaps, ")."
    [[nodiscard]] static Value targeting_prompt_runs(std::string_view type);
    [[nodiscard]] const std::string& tile_targeting_skill_id() const { return _tile_targeting_skill_id; }

    // --- key labels (hud_hotbar_keys.cpp) ---
    [[nodiscard]] static std::string _hotkey_event_text(const engine::InputEventKey& event);
    // The key text of the first binding of `action`, or empty when it has none.
    [[nodiscard]] static std::string first_key_text(std::string_view action);
    void _refresh_hotkey_label(const std::string& action, engine::Label* label);
    void _on_hotkey_label_input(engine::InputEvent& event, const std::string& action, engine::Label* label);
    // The first branch of the HUD's input handler: true when the capture took the event.
    bool handle_capture_input(engine::InputEvent& event);
    void _cancel_hotkey_listening();
    void _bind_hotbar_key(const engine::InputEventKey& event);
    void _on_hotkeys_changed();

    // --- the profession slot (hud_hotbar_profession.cpp) ---
    [[nodiscard]] static std::string resolve_profession_main_skill(const Value& stats);
    [[nodiscard]] static bool has_profession_skill_context(const Value& stats);
    [[nodiscard]] bool can_assign_profession_skill(const std::string& skill_id, const Value& stats = Value::object()) const;
    bool assign_profession_skill(const std::string& skill_id);
    void set_profession_skill(const std::string& skill_id);
    void _sync_profession_skill_from_stats(const Value& stats);
    void _on_wire_player_stats_updated(std::int64_t player_id, const Value& stats);
    void _on_profession_skill_pressed();
    void _refresh_profession_skill_button();

    [[nodiscard]] SkillButton* slot_button(int slot_index) const;
    [[nodiscard]] SkillButton* profession_button() const;

    // --- state the slot buttons and tests read ---
    std::array<std::string, SLOT_COUNT> skill_slots;
    std::map<std::string, HotbarEntryInfo, std::less<>> available_skills;
    std::string profession_skill_id = "playdead";
    bool _profession_skill_selection_explicit = false;
    std::string _last_migrated_hotbar_key;
    std::map<std::string, double, std::less<>> last_skill_use_time;
    std::map<std::string, double, std::less<>> skill_cooldown_durations;
    std::string _hotkey_listening_action;
    engine::ObjectRef<engine::Label> _hotkey_listening_label;

private:
    struct WatchedStash {
        std::array<std::string, SLOT_COUNT> slots;
        bool profession_visible = true;
        bool status_visible = true;
    };

    void _register_entry(const std::string& entry);
    void _register_profession_skill(const std::string& id);
    void _register_job_skill(const std::string& id);
    void _log(const std::string& text, std::string_view kind);
    [[nodiscard]] const Value& _player_data() const;
    [[nodiscard]] std::int64_t _learned_level(const std::string& id, const Value& source) const;
    [[nodiscard]] bool _own_character_dead() const;
    [[nodiscard]] GameRootLinks* _game_root() const;
    // A skill that walks to its target first is sent when the scene root says it may be cast.
    void _wire_entity_skill_approach(GameRootLinks* root);
    [[nodiscard]] static double _now();
    void _note_cooldown(const std::string& id, double duration);
    void _end_capture();
    void _connect_targeting(GameRootLinks& root);
    // False when nothing started (no root, the same skill cancelled, or refused).
    bool _begin_tile_pick(const std::string& id, std::int64_t range, std::int64_t radius, const std::string& scope,
                          std::int64_t max_targets, const std::string& type, const std::vector<engine::Vector2i>& offsets);
    [[nodiscard]] std::vector<engine::Vector2i> _field_offsets_for_rank(const std::string& skill_id,
                                                                        const HotbarEntryInfo& info) const;
    void _set_targeting_tint(bool on);
    void _clear_tile_pick();
    void _on_skill_tile_selected(const std::string& id, engine::Vector2i tile, std::int64_t target_id);
    void _on_skill_tile_target_cancelled(const std::string& id);
    void _on_skill_tile_target_rejected(const std::string& id, engine::Vector2i tile, const std::string& reason);

    HUD& _hud;
    std::array<engine::ObjectRef<SkillButton>, SLOT_COUNT> _buttons;
    engine::ObjectRef<SkillButton> _profession_button;
    std::optional<WatchedStash> _watched_stash;
    bool _hotkey_pending_modifier_set = false;
    int _hotkey_pending_modifier = 0;
    engine::ObjectRef<engine::Node> _approach_root;  // the root whose approach signals are connected
    bool _hotkey_previous_player_input_enabled = true;
    std::string _tile_targeting_skill_id;
    std::string _tile_targeting_item_def;
    std::int64_t _tile_targeting_item_iid = 0;
    engine::ObjectRef<engine::Node> _targeting_root;  // the root whose pick signals are connected
};

}  // namespace game
