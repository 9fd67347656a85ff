#pragma once
// The server's skill catalog. Every `skill_catalog` message replaces it whole;
// each entry is read into a `SkillDef` with defaults and bounds, so readers
// (skill bar, tooltips, targeting, crafting, the radial menu's job gating)
// never see a missing or out-of-range field. The end of a session keeps it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Texture2D.h"

namespace game {

class WebSocketServiceNew;

struct SkillRecipeItem {
    std::string item_id;
    std::int64_t count = 1;
};

struct SkillRecipe {
    std::string id;
    SkillRecipeItem output;
    std::vector<SkillRecipeItem> ingredients;
};

struct SkillDef {
    std::string id;
    std::string target_type = "none";
    std::string ally_policy;
    std::int64_t range = 0;
    std::int64_t mana_cost = 0;
    std::int64_t cooldown_ms = 0;
    std::int64_t cast_time_ms = 0;
    std::string effect_scope;
    std::int64_t effect_radius = 0;
    std::int64_t effect_max_targets = 0;
    std::string effect_kind;
    std::string animation;
    std::int64_t effect_hit_count = 1;
    std::vector<engine::Vector2i> field_tile_offsets;
    bool is_passive = false;
    std::string display_name_key;
    std::string description_key;
    std::string icon_key;
    engine::TextureRef icon;
    bool is_job = false;
    std::vector<std::int64_t> gated_action_ids;
    std::int64_t max_level = 0;
    std::vector<SkillRecipe> recipes;
};

class SkillCatalog : public engine::Node {
public:
    using Value = engine::Value;

    static constexpr std::string_view ICON_DIR = "assets/images/skills";
    static constexpr std::string_view FALLBACK_ICON = "assets/images/skills/noneicon.png";
    // Pictures kept by icon key; keys named by the server stop being cached past this.
    static constexpr std::size_t ICON_CACHE_CAP = 1024;

    SkillCatalog();

    [[nodiscard]] static SkillCatalog* get();
    // Listens to the game socket's `skill_catalog_received`.
    void connect_to_socket(WebSocketServiceNew* socket);

    // Replaces the catalog with the entries of a `skill_catalog` message's `skills` list.
    void apply_catalog(const Value& skills);

    // The skills in the server's order.
    [[nodiscard]] const std::vector<SkillDef>& skills() const { return _skills; }
    [[nodiscard]] bool has(std::string_view id) const;
    [[nodiscard]] const SkillDef& get_skill(std::string_view id) const;  // an empty record when absent
    [[nodiscard]] engine::TextureRef get_icon(std::string_view id) const;  // null when absent
    [[nodiscard]] std::string target_type(std::string_view id) const;
    [[nodiscard]] bool is_job(std::string_view id) const;
    [[nodiscard]] bool is_passive(std::string_view id) const;
    [[nodiscard]] const std::vector<SkillRecipe>& recipes(std::string_view id) const;
    [[nodiscard]] std::string display_name(std::string_view id) const;
    [[nodiscard]] std::string description(std::string_view id) const;
    // The first skill, in catalog order, that gates the map-object action; "" when none.
    [[nodiscard]] std::string job_gating_action(std::int64_t action_id) const;

    // Integer pairs {x, y} of a list; elements that are not whole pairs are dropped.
    [[nodiscard]] static std::vector<engine::Vector2i> _parse_tile_offsets(const Value& value);
    [[nodiscard]] static std::vector<SkillRecipe> _parse_recipes(const Value& value);
    [[nodiscard]] static SkillDef _parse_skill(const Value& entry);
    // The packaged path of a skill picture: the key's own picture when the key
    // is a plain file name and the picture exists, else the fallback.
    [[nodiscard]] static std::string icon_path(std::string_view icon_key);
    // The picture of `icon_path(key)`, cached per picture.
    [[nodiscard]] engine::TextureRef icon_for(std::string_view icon_key);

    engine::Signal<> catalog_updated;

    void _ready() override;

private:
    std::vector<SkillDef> _skills;
    std::map<std::string, std::size_t, std::less<>> _index;
    std::map<std::string, engine::TextureRef, std::less<>> _icons;
};

}  // namespace game
