#pragma once
// The board of the profession skill tree: a grid of fixed cells, each showing
// one skill (name, framed icon, rank, "+") or an empty spacer. It decides
// nothing about skills: the caller hands it the skills, the look of each and
// the cell of each, and the board redraws every cell from them. Every
// configure frees the old cells at once, so a caller never reconfigures from
// inside its own `skill_pressed` handler (it re-renders at the frame's end).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GridContainer.h"

namespace engine {
class Control;
}

namespace game {

// One skill to show.
struct SkillGridEntry {
    std::string skill_id;
    std::string display_name_key;  // used when the state names nothing
    std::string icon_key;          // empty: the skill id
    bool is_main = false;          // a profession's main skill looks learned
};

// The look of one skill's cell.
struct SkillCellState {
    std::string name;  // empty: the entry's name key, else the catalog name
    int rank = 0;
    int max_rank = 1;  // shown as at least 1
    bool available = false;
    bool can_upgrade = false;
    bool show_upgrade = true;
    bool draggable = false;
    std::optional<engine::Color> color;  // replaces the border colour
    std::string tooltip;
    engine::TextureRef icon;      // the first icon source
    engine::Value retro_tooltip;  // the rich tooltip record, when a non-empty object
};

class SkillGrid : public engine::GridContainer {
public:
    static constexpr engine::Vector2 CELL_SIZE{64.0f, 48.0f};
    static constexpr engine::Vector2 SPECIAL_CELL_SIZE{64.0f, 84.0f};
    static constexpr engine::Vector2 ICON_SIZE{32.0f, 32.0f};
    static constexpr engine::Vector2 SPECIAL_ICON_SIZE{48.0f, 48.0f};
    static constexpr engine::Vector2 UPGRADE_SIZE{20.0f, 20.0f};
    static constexpr int SPACING = 6;
    static constexpr std::string_view SPECIAL_SKILLS[] = {"playdead", "blink", "dash", "swift_foot", "renewal"};
    static constexpr engine::Color READY_COLOR{0.36f, 0.82f, 0.36f};
    static constexpr engine::Color LEARNED_COLOR{0.72f, 0.5f, 0.26f};
    static constexpr engine::Color LOCKED_COLOR{0.16f, 0.13f, 0.1f};
    static constexpr engine::Color READY_HOVER_BG{0.08f, 0.3f, 0.1f, 0.9f};
    static constexpr engine::Color DIM_TINT{0.45f, 0.42f, 0.38f};
    static constexpr std::string_view FALLBACK_ICON = "assets/images/skills/noneicon.png";
    static constexpr int DEFAULT_COLUMNS = 9;
    static constexpr int DEFAULT_ROWS = 6;
    // A board larger than this is no skill grid but a caller's mistake.
    static constexpr int MAX_CELLS = 512;

    explicit SkillGrid(std::string name = "SkillGrid");

    void configure(std::vector<SkillGridEntry> entries, std::map<std::string, SkillCellState> states,
                   std::map<std::string, int> slots, int column_count = DEFAULT_COLUMNS, int row_count = DEFAULT_ROWS);
    [[nodiscard]] int slot_count() const { return columns_ * rows_; }

    [[nodiscard]] static bool is_special(std::string_view skill_id);
    // The cell's node name: "/", ":" and blanks become "_".
    [[nodiscard]] static std::string cell_name(std::string_view skill_id);
    // The board's least size for these entries and slots.
    [[nodiscard]] static engine::Vector2 minimum_size_for(const std::vector<SkillGridEntry>& entries,
                                                          const std::map<std::string, int>& slots, int columns,
                                                          int rows);

    engine::Signal<std::string> skill_pressed;

protected:
    void _ready() override;

private:
    void rebuild();
    [[nodiscard]] std::unique_ptr<engine::Control> make_spacer(int slot) const;
    [[nodiscard]] std::unique_ptr<engine::Control> make_cell(const SkillGridEntry& entry, int slot);

    std::vector<SkillGridEntry> entries_;
    std::map<std::string, SkillCellState> states_;
    std::map<std::string, int> slots_;
    int columns_ = DEFAULT_COLUMNS;
    int rows_ = DEFAULT_ROWS;
    bool built_ = false;
};

}  // namespace game
