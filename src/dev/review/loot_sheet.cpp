/*
 * Turns the comparison's words into a request and places the sheet's items around the focus.
 * Parsing stops at the first bad word and gives nothing, so a request that comes back has passed
 * each check. The layout functions are pure arithmetic on the row count and indexes.
 */
#include "src/dev/review/loot_sheet.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace game {

namespace {

template <class T>
std::optional<T> whole(const std::string& word) {
    // The number must use up the entire word: "12x" stops early and is refused, as are an empty
    // word and a value too large for the type.
    T value{};
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (fault != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<LootSheet::Request> LootSheet::parse(const std::vector<std::string>& args) {
    if (args.size() != 5 && args.size() != 6) return std::nullopt;
    Request request;
    request.output = args[0];
    if (!std::filesystem::path(request.output).is_absolute()) return std::nullopt;
    std::string_view kinds = args[1];
    while (true) {
        const std::size_t comma = kinds.find(',');
        std::string_view kind = kinds.substr(0, comma);
        RowKind row;
        if (kind == "game") {
            row.game = true;
        } else {
            // The suffix comes off before the path is checked. "game@hd" lands here too and is
            // refused, because "game" is not an absolute path.
            if (kind.ends_with("@hd")) {
                row.hd = true;
                kind.remove_suffix(3);
            }
            row.folder = std::string(kind);
            if (!std::filesystem::path(row.folder).is_absolute()) return std::nullopt;
        }
        request.rows.push_back(std::move(row));
        if (request.rows.size() > MAX_ROWS) return std::nullopt;
        // A trailing comma leaves an empty kind for the next pass, which fails the absolute path
        // check.
        if (comma == std::string_view::npos) break;
        kinds.remove_prefix(comma + 1);
    }
    request.map = args[2];
    const auto x = whole<int>(args[3]);
    const auto y = whole<int>(args[4]);
    if (!x || !y) return std::nullopt;
    request.focus = {*x, *y};
    if (args.size() == 6) {
        const auto frames = whole<int>(args[5]);
        if (!frames || *frames < 0 || *frames > MAX_FRAMES) return std::nullopt;
        request.frames = *frames;
    }
    return request;
}

int LootSheet::sheet_height(int rows) { return static_cast<int>(std::floor(TILE_PX * 2.0 * rows + 120.0)); }

engine::Vector2i LootSheet::item_cell(engine::Vector2i focus, int row, int column, int rows) {
    // Cells are two apart and centred on the focus: columns 0 to 6 give x offsets -6 to 6, and
    // three rows give y offsets -2, 0 and 2.
    return {focus.x + 2 * column - 6, focus.y + 2 * row - (rows - 1)};
}

std::string LootSheet::strip_name(std::string_view rarity, bool front) {
    return "loot_bubble_" + std::string(rarity) + (front ? "_front.png" : "_back.png");
}

}  // namespace game
