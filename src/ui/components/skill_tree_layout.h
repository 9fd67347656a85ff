#pragma once
// Where each skill of the profession skill tree stands on the fixed 9 x 6 grid.
// The cells are authored in a packaged manifest; a skill without a usable
// authored cell takes the lowest free cell, so every skill is shown while the
// grid has room. Nothing here refuses to work: every problem in the file or in
// a request becomes a plain English diagnostic kept in the object, for the
// developer's log (never shown to the player).

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace game {

class SkillTreeLayout {
public:
    static constexpr std::string_view MANIFEST_PATH = "assets/data/skill_tree_layout.json";
    static constexpr int SUPPORTED_VERSION = 1;
    static constexpr int DEFAULT_COLUMNS = 9;
    static constexpr int DEFAULT_ROWS = 6;
    static constexpr int LEGACY_COLUMNS = 7;
    static constexpr std::string_view BASE_SCOPE = "novice";
    static constexpr int INVALID_SLOT = -1;
    // A manifest is a small packaged file; anything larger is not one.
    static constexpr std::size_t MAX_MANIFEST_BYTES = std::size_t{1} << 20;
    // Diagnostics past this many add nothing a developer can act on.
    static constexpr std::size_t MAX_DIAGNOSTICS = 256;

    [[nodiscard]] static SkillTreeLayout load_default();
    [[nodiscard]] static SkillTreeLayout load_from_path(const std::filesystem::path& path);
    [[nodiscard]] static SkillTreeLayout from_dictionary(const engine::Value& data);

    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] int capacity() const { return columns_ * rows_; }
    [[nodiscard]] bool is_valid() const { return errors_.empty(); }
    [[nodiscard]] std::vector<std::string> errors() const { return errors_; }

    // The authored cell of one skill for that profession, or INVALID_SLOT when
    // none is authored or the authored value is no valid cell.
    [[nodiscard]] int slot_for(std::string_view profession_id, std::string_view skill_id) const;
    // Every skill that could be placed, to its cell.
    std::map<std::string, int> resolve_slots(std::string_view profession_id,
                                             const std::vector<std::string>& ordered_skill_ids);
    [[nodiscard]] std::vector<std::string> last_resolve_errors() const { return resolve_errors_; }
    [[nodiscard]] bool last_resolve_overflowed() const { return overflowed_; }

private:
    struct Scope {
        std::string name;
        std::vector<std::pair<std::string, engine::Value>> entries;  // file order
        std::unordered_map<std::string, std::size_t> index;
        [[nodiscard]] const engine::Value* find(const std::string& skill_id) const;
    };

    void reset();
    void load_value(const engine::Value& data);
    void load_scope(const std::string& name, const engine::Value& map, bool legacy);
    void check_novice_overlay();
    void add_error(std::string text);
    void add_resolve_error(std::string text);
    [[nodiscard]] const Scope* scope(std::string_view name) const;
    // The authored value of a skill (the novice scope first), or null.
    [[nodiscard]] const engine::Value* authored(const std::string& scope_name, const std::string& skill_id) const;
    [[nodiscard]] bool valid_slot(const engine::Value& value, int* slot) const;

    int columns_ = DEFAULT_COLUMNS;
    int rows_ = DEFAULT_ROWS;
    std::vector<Scope> scopes_;
    std::vector<std::string> errors_;
    std::vector<std::string> resolve_errors_;
    bool overflowed_ = false;
};

}  // namespace game
