#pragma once
// An item's stats as rows: for the tooltip (a glyph, its colour and a text per
// row) and as styled runs for the game log. One table drives both, so the
// rows, their order and their conditions are the same everywhere.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Value.h"

namespace game {

class ItemsDB;

// The glyph and colour of a stat key.
struct StatVisual {
    std::string icon;
    engine::Color color;
};

// One row of the tooltip's stat list.
struct TooltipStatRow {
    std::string key;  // the stat key, or "socketed" for a socket upgrade's row
    std::string glyph;
    engine::Color color;
    std::string text;
};

class ItemStatRows {
public:
    using Value = engine::Value;

    explicit ItemStatRows(const ItemsDB& items) : _items(items) {}

    [[nodiscard]] static StatVisual stat_visual(std::string_view key);
    // The tooltip's rows 1 to 22, socket upgrades after the sockets row.
    [[nodiscard]] std::vector<TooltipStatRow> tooltip_rows(const Value& fields) const;
    // Rows of `GameLogRun` dictionaries (kind, text, and grade for kind "item").
    [[nodiscard]] Value run_rows(const Value& fields) const;
    // The run rows as plain texts.
    [[nodiscard]] std::vector<std::string> text_rows(const Value& fields) const;
    // "Attack +3, Max HP +10": the bonuses of a socket upgrade; empty when none.
    [[nodiscard]] std::string socket_upgrade_bonus_text(std::string_view def_id) const;

    // Number forms shared with the tooltip's footer.
    [[nodiscard]] static std::string signed_number(double value);  // +10, +2.5
    [[nodiscard]] static std::string format_weight(double weight);  // 3, 2.5

private:
    [[nodiscard]] Value bonus_runs(std::string_view def_id) const;

    const ItemsDB& _items;
};

}  // namespace game
