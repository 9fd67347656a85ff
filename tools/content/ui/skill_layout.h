#pragma once
// The packaged skill-board layout (assets/data/skill_tree_layout.json), made from the local
// world's profession catalog: the novice skills on the first row, each profession's main
// skill in the top-right cell, and its branches as two blocks of columns whose rows are the
// nodes' tiers, the damage lane left and the secondary lane right.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace skill_layout {

inline constexpr const char* OUTPUT = "assets/data/skill_tree_layout.json";
inline constexpr const char* CATALOGS = "server/data/catalogs.json";
inline constexpr int COLUMNS = 9, ROWS = 6;
inline constexpr int MAIN_SLOT = 8;          // the top-right cell
inline constexpr int DEFAULT_MAIN_SLOT = 7;  // the client's own main skill, when the catalog names another
inline constexpr int BRANCH_WIDTH = 4, BRANCH_GAP = 1;

// The layout record for a catalogs record (its "professions").
[[nodiscard]] engine::Value make_layout(const engine::Value& catalogs);
// The file's text: the record with two-space indents and a final newline.
[[nodiscard]] std::string layout_text(const engine::Value& catalogs);
// The generator's one file, read from the catalogs under `root`; empty when they cannot be read.
[[nodiscard]] std::map<std::string, std::vector<std::uint8_t>> generate_skill_layout(const std::string& root);

}  // namespace skill_layout
