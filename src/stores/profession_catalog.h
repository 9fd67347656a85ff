#pragma once
// The server's profession catalog: every profession with its branches of skill
// nodes, kept whole as the server sent it. Each `profession_catalog` message
// replaces it at once (a malformed message leaves an empty catalog, never a
// half-updated one). Answers lookups of profession skills across all
// professions, and the hotbar's view of one such skill.

#include <cstdint>
#include <map>
#include <optional>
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

// What the hotbar and the entity router need of a profession skill.
struct ProfessionHotbarEntry {
    std::string name;
    std::string description;
    engine::TextureRef icon;
    std::string target_type = "none";
    std::string ally_policy;
    double cooldown = 0.0;  // seconds
    std::int64_t cast_time_ms = 0;
    std::int64_t mana_cost = 0;
    std::int64_t range = 0;
    std::string effect_scope;
    std::string effect_kind;
    std::int64_t effect_radius = 0;
    std::int64_t effect_max_targets = 0;
    std::int64_t effect_hit_count = 1;
    std::vector<engine::Vector2i> field_tile_offsets;
    std::int64_t max_rank = 1;
    std::string type = "profession_skill";
};

class ProfessionCatalog : public engine::Node {
public:
    using Value = engine::Value;

    ProfessionCatalog();

    [[nodiscard]] static ProfessionCatalog* get();
    // Listens to the game socket's `profession_catalog_received`.
    void connect_to_socket(WebSocketServiceNew* socket);

    // Replaces the catalog with a `profession_catalog` message's `professions` list.
    void apply_catalog(const Value& professions);

    // Profession id -> `ProfessionDef` record, in catalog order.
    [[nodiscard]] const Value& professions() const { return _professions; }
    [[nodiscard]] bool has(std::string_view profession_id) const;
    [[nodiscard]] const Value& get_profession(std::string_view profession_id) const;  // {} when absent
    [[nodiscard]] std::string display_name(std::string_view profession_id) const;

    // Every node of every branch of every profession by skill id, each with its
    // `profession_id` and `branch_id`; the last node walked wins.
    [[nodiscard]] const Value& all_skills() const;
    [[nodiscard]] bool has_skill(std::string_view skill_id) const;
    [[nodiscard]] const Value& get_skill(std::string_view skill_id) const;  // {} when absent
    // nullopt when the skill is no profession skill.
    [[nodiscard]] std::optional<ProfessionHotbarEntry> hotbar_entry(std::string_view skill_id);
    // The trimmed key's packaged icon, else the fallback picture.
    [[nodiscard]] engine::TextureRef icon_for(std::string_view icon_key);

    engine::Signal<> catalog_updated;

    void _ready() override;

private:
    Value _professions = Value::object();
    mutable Value _all_skills;  // built on first use after each catalog
    mutable bool _all_skills_built = false;
    std::map<std::string, engine::TextureRef, std::less<>> _icons;
    std::map<std::string, std::string, std::less<>> _icon_paths;  // icon key -> packaged path
};

}  // namespace game
