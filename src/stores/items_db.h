#pragma once
// The process-wide item catalog. Reads every item definition (`ItemDef`, one
// JSON file per item kind) from the packaged folder data/items when it starts
// and then answers every question about an item kind: its definition, name,
// icon, grades and their colours, type classes, sort group and sockets. The
// same service times the charge of light items (torches, bonfires) and animates
// their shared per-state pictures, builds item tooltips and stat rows, and
// writes and reads item chat links. The catalog is read-only: the server owns
// every item instance; the client only describes them.

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Value.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "src/stores/item_chat_link.h"
#include "src/stores/item_stat_rows.h"

namespace engine {
class AtlasTexture;
class Control;
}  // namespace engine

namespace game {

class ItemsDB : public engine::Node {
public:
    using Value = engine::Value;

    static constexpr std::array<std::string_view, 7> ITEM_GRADES = {"poor",  "common",    "uncommon", "rare",
                                                                     "epic", "legendary", "mythic"};
    static constexpr std::array<std::string_view, 13> EQUIPPABLE_TYPES = {
        "weapon", "shield",   "helmet", "chest", "legs",  "boots", "container",
        "necklace", "ammo", "ring",   "pouch", "belt", "light"};
    static constexpr std::array<std::string_view, 11> SOCKETABLE_TARGET_TYPES = {
        "weapon", "shield", "helmet", "chest", "legs", "boots", "container", "necklace", "ring", "pouch", "belt"};
    static constexpr int MAX_SOCKETS = 6;
    static constexpr std::string_view ICON_DIR = "assets/items";
    // Shown for an id that cannot name a packaged file (outside input).
    static constexpr std::string_view FALLBACK_ICON = "assets/items/fallback/unknown.png";
    static constexpr int GLOW_SIZE = 64;
    static constexpr int DEFAULT_LIGHT_FRAME_SIZE = 32;
    // Caches keyed by ids that the server names stop growing past this.
    static constexpr std::size_t CACHE_CAP = 4096;

    ItemsDB();
    ~ItemsDB() override;

    // The service under the running tree's root, or nullptr.
    [[nodiscard]] static ItemsDB* get();

    // --- catalog ---
    [[nodiscard]] std::filesystem::path defs_dir() const;
    // Reads the folder again (done once when the service starts).
    void load();
    [[nodiscard]] const Value& get_def(std::string_view id) const;  // empty dictionary when unknown
    [[nodiscard]] bool has_def(std::string_view id) const;
    [[nodiscard]] std::vector<std::string> all_ids() const;
    [[nodiscard]] std::string get_display_name(std::string_view id) const;

    // --- grades ---
    [[nodiscard]] static std::string normalize_item_grade(const Value& grade);
    [[nodiscard]] static std::string normalize_grade_text(std::string_view grade);
    [[nodiscard]] static bool is_item_grade(std::string_view grade);
    [[nodiscard]] std::string item_quality(std::string_view def_id, const Value& item = Value::object()) const;
    [[nodiscard]] std::string item_rarity(std::string_view def_id, const Value& item = Value::object()) const;
    [[nodiscard]] static engine::Color item_grade_color(std::string_view grade);
    // The quality glow and rarity frame of an item slot (found by name, reused).
    void apply_item_slot_visuals(engine::Control* slot, const Value& item);
    // The shared 64x64 radial glow of a grade.
    [[nodiscard]] engine::TextureRef grade_glow(std::string_view grade);

    // --- type classes and sockets ---
    [[nodiscard]] std::string item_type(std::string_view def_id) const;
    [[nodiscard]] bool is_equippable(std::string_view def_id) const;
    [[nodiscard]] bool is_socketable_target(std::string_view def_id) const;
    [[nodiscard]] bool is_socket_upgrade(std::string_view def_id) const;
    [[nodiscard]] bool is_consumable(std::string_view def_id) const;
    [[nodiscard]] int inventory_sort_group(std::string_view def_id) const;
    [[nodiscard]] bool is_socket_drop(const Value& payload, const Value& target) const;
    [[nodiscard]] static Value normalize_socketed(const Value& socketed);
    [[nodiscard]] static int socket_capacity(const Value& item);
    [[nodiscard]] static std::string socket_marker(const Value& item);

    // --- pictures ---
    // True when an id may name a packaged file (PackagedAsset::is_safe_name:
    // [A-Za-z0-9_.-], no "..", at most 128 bytes).
    [[nodiscard]] static bool is_safe_id(std::string_view id);
    // The packaged path of the kind's picture; the fallback icon's for an unsafe id.
    [[nodiscard]] static std::string icon_path(std::string_view id);
    // The kind's picture, or null; for light items the shared picture of a state.
    [[nodiscard]] engine::TextureRef get_icon(std::string_view id, std::string_view light_state_id = "");
    [[nodiscard]] int ground_bottom_padding(std::string_view def_id);
    // The floating bubble of a rarity, its back sheet or its front one: read once and shared.
    static constexpr std::string_view BUBBLE_DIR = "assets/loot_bubbles/";
    [[nodiscard]] engine::TextureRef bubble_picture(std::string_view rarity, bool back);
    // Reads the pictures of the next catalog kind not yet read (its icon, ground padding and its
    // rarity's bubble), so that they can be read over frames before the items come into view;
    // false when none is left.
    bool warm_next_picture();

    // --- timed light items ---
    [[nodiscard]] Value light_states(std::string_view def_id) const;
    [[nodiscard]] bool has_light_states(std::string_view def_id) const;
    [[nodiscard]] bool is_bonfire(std::string_view def_id) const;
    [[nodiscard]] int light_frame_size(std::string_view def_id) const;
    [[nodiscard]] std::int64_t light_total_ms(std::string_view def_id) const;
    [[nodiscard]] Value light_state_for(std::string_view def_id, std::int64_t remaining_ms, bool lit) const;
    [[nodiscard]] std::int64_t charge_left_ms(std::string_view def_id, const Value& item) const;
    [[nodiscard]] std::string light_state_id(std::string_view def_id, const Value& item) const;
    [[nodiscard]] engine::TextureRef icon_for(std::string_view def_id, const Value& item = Value::object());
    [[nodiscard]] bool is_fully_charged(std::string_view def_id, std::int64_t remaining_ms) const;
    [[nodiscard]] static std::string format_charge(std::int64_t remaining_ms);
    // Frames of the shared light pictures advance here.
    void _process(double delta) override;

    // --- tooltips and stat rows ---
    [[nodiscard]] static StatVisual stat_visual(std::string_view key) { return ItemStatRows::stat_visual(key); }
    void cache_item_info(const Value& answer);
    [[nodiscard]] const Value& cached_item_info(std::int64_t iid) const;  // empty dictionary when none
    [[nodiscard]] Value run_state_of(std::int64_t iid) const;
    // Definition, then the server's answer, the caller's fields and the stores' current fields.
    [[nodiscard]] Value tooltip_fields(std::int64_t iid, std::string_view def_id,
                                       const Value& fields = Value::object()) const;
    // A new tooltip panel owned by the caller; null for an empty definition id.
    [[nodiscard]] std::unique_ptr<engine::Control> build_tooltip(std::int64_t iid, std::string_view def_id,
                                                                 std::string_view context = "",
                                                                 const Value& fields = Value::object());
    [[nodiscard]] Value item_stat_run_rows(const Value& fields) const { return _stats.run_rows(fields); }
    [[nodiscard]] std::vector<std::string> item_stat_rows(const Value& fields) const {
        return _stats.text_rows(fields);
    }
    [[nodiscard]] std::string socket_upgrade_bonus_text(std::string_view def_id) const {
        return _stats.socket_upgrade_bonus_text(def_id);
    }
    [[nodiscard]] const ItemStatRows& stat_rows() const { return _stats; }

    // --- chat links ---
    [[nodiscard]] std::string share_item_label(const Value& item) { return _links.share_item_label(item); }
    [[nodiscard]] std::string encode_chat_links(std::string_view text) const { return _links.encode_chat_links(text); }
    [[nodiscard]] static std::string strip_local_share_markers(std::string_view text) {
        return ItemChatLink::strip_local_share_markers(text);
    }
    [[nodiscard]] Value parse_chat_link(std::string_view token) const { return _links.parse_chat_link(token); }
    [[nodiscard]] std::string chat_link_name(const Value& link) const { return _links.chat_link_name(link); }
    [[nodiscard]] ItemChatLink& chat_links() { return _links; }

    void _ready() override;

private:
    struct LightAnimation {
        std::shared_ptr<engine::AtlasTexture> picture;
        int first = 0;
        int count = 1;
        double fps = 0.0;
        int frame_size = DEFAULT_LIGHT_FRAME_SIZE;
        int index = 0;
        double elapsed = 0.0;
    };
    [[nodiscard]] const Value& light_source(std::string_view def_id) const;
    [[nodiscard]] engine::TextureRef plain_icon(std::string_view id);
    // The icon as drawn: its place on the interface's shared page, or the icon itself.
    [[nodiscard]] engine::TextureRef drawn_icon(const engine::TextureRef& icon);
    [[nodiscard]] engine::TextureRef light_icon(std::string_view def_id, std::string_view state_id);
    [[nodiscard]] std::shared_ptr<engine::Texture> fallback_icon();

    std::map<std::string, Value, std::less<>> _defs;
    std::unordered_map<std::string, std::shared_ptr<engine::Texture>> _icons;  // null: known missing
    struct DrawnIcon {
        engine::TextureRef icon;  // held, so its address keys no other picture
        engine::TextureRef drawn;
    };
    std::unordered_map<const engine::Texture2D*, DrawnIcon> _drawn_icons;
    std::unordered_map<std::string, int> _padding;
    std::unordered_map<std::string, std::shared_ptr<engine::Texture>> _bubbles;  // by path; null: missing
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> _glows;
    std::map<std::string, LightAnimation, std::less<>> _animations;
    std::shared_ptr<engine::Texture> _fallback;
    bool _fallback_tried = false;
    std::unordered_map<std::int64_t, Value> _item_info;
    std::deque<std::int64_t> _item_info_order;
    ItemStatRows _stats;
    ItemChatLink _links;
};

}  // namespace game
