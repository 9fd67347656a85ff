#pragma once
// The Skills tab's body: the novice skills and, for a character with a
// profession, its main skill and every node of its branches on one skill
// board, each in the cell the packaged layout gives it. For every profession
// node it decides whether the node can be raised now and, if not, why (the
// gate); it sends one upgrade at a time and waits for the server's statistics
// before it allows the next. Ranks come from the statistics alone.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/skill_grid.h"
#include "src/ui/components/skill_tree_layout.h"

namespace engine {
class Label;
class ScrollContainer;
}  // namespace engine

namespace game {

class ProfessionSkillTree : public engine::VBoxContainer {
public:
    using Value = engine::Value;
    using Sender = std::function<bool(const std::string&)>;

    // Whether a node can be raised now, and the line that says why not.
    struct Gate {
        bool can_upgrade = false;
        std::string text;
        engine::Color color;
    };

    static constexpr engine::Color GOLD_TEXT{0.96f, 0.78f, 0.3f};
    static constexpr engine::Color DANGER_TEXT{0.94f, 0.36f, 0.3f};
    static constexpr engine::Color MUTED_TEXT{0.6f, 0.58f, 0.54f};
    static constexpr engine::Color READ_ONLY_TINT{0.62f, 0.58f, 0.54f};
    // A health tick must not open the stale gate: a pending upgrade is released by
    // the server's statistics or after this long.
    static constexpr double PENDING_TIMEOUT_SECONDS = 10.0;
    // What outside catalogs may make the board hold.
    static constexpr std::size_t MAX_BRANCHES = 20;
    static constexpr std::size_t MAX_NODES = 200;
    static constexpr std::int64_t MAX_RANK_CAP = 100;

    ProfessionSkillTree();

    void set_upgrade_sender(Sender sender) { sender_ = std::move(sender); }
    void set_profession(const Value& definition);
    void set_read_only(bool value);
    void set_novice_skills(std::vector<SkillGridEntry> entries, std::map<std::string, SkillCellState> states,
                           bool preview_dirty);
    void set_novice_preview_dirty(bool value);
    void update_stats(const Value& stats, bool authoritative = false);
    void refresh_i18n();
    [[nodiscard]] bool is_waiting_for_server() const { return !pending_.empty(); }
    [[nodiscard]] const std::string& pending_skill_id() const { return pending_; }
    SkillGrid* grid();

    // The gate of one node for these statistics and this tree's state.
    [[nodiscard]] Gate gate_for(const Value& node) const;
    // The profession id shown: trimmed, lower case, "novice" when blank.
    [[nodiscard]] std::string profession_id() const;

    engine::Signal<std::string> novice_skill_pressed;

    static constexpr const char* MAIN_SKILLS[][2] = {
        {"knight", "dash"}, {"mage", "blink"}, {"archer", "swift_foot"}, {"cleric", "renewal"}};
    static constexpr const char* PASSIVE_PROFESSION_SKILLS[] = {"left_hand", "right_hand"};

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void build();
    void render();
    void on_skill_pressed(const std::string& skill_id);
    void update_status();
    void release_pending();
    [[nodiscard]] std::string main_skill_id() const;
    [[nodiscard]] std::vector<const Value*> sorted_nodes() const;
    [[nodiscard]] const Value* find_node(const std::string& skill_id) const;
    [[nodiscard]] std::int64_t rank_of(const std::string& skill_id) const;
    [[nodiscard]] std::string prerequisite_label(const std::string& skill_id, std::int64_t rank) const;
    [[nodiscard]] std::vector<std::string> prerequisite_labels(const Value& node, bool missing_only) const;
    [[nodiscard]] SkillCellState node_state(const Value& node) const;
    [[nodiscard]] SkillCellState main_state(const std::string& skill_id) const;
    [[nodiscard]] bool is_passive(const Value& node) const;

    Value profession_ = Value{{"id", "novice"}};
    Value stats_ = Value::object();
    std::vector<SkillGridEntry> novice_entries_;
    std::map<std::string, SkillCellState> novice_states_;
    bool novice_dirty_ = false;
    std::string pending_;
    double pending_age_ = 0.0;
    std::int64_t pending_rank_ = 0;
    std::int64_t pending_points_ = 0;
    Sender sender_;
    bool read_only_ = false;
    SkillTreeLayout layout_;
    bool warned_ = false;
    bool failed_ = false;
    bool render_queued_ = false;
    engine::ScrollContainer* scroll_ = nullptr;
    SkillGrid* grid_ = nullptr;
    engine::Label* status_ = nullptr;
};

}  // namespace game
