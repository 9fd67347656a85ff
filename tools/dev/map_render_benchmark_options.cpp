/*
 * Turns the benchmark's key=value words into one checked options value. The words are laid over a
 * table of default strings, and the reader then takes each key from that table, parses it and
 * tests its range. Text helpers split lists and parse whole numbers strictly, so a half-readable
 * value is refused and not cut short. The first failing check ends the reading with its reason,
 * and a caller never sees partly filled options.
 */
#include "tools/dev/map_render_benchmark_options.h"

#include <charconv>
#include <filesystem>

#include "tools/dev/map_names.h"
#include "tools/dev/dev_tool.h"

namespace tools {

namespace {

using Options = MapRenderBenchmarkOptions;

constexpr std::string_view USAGE =
    "Expected a real renderer, out=<absolute dir>, time=day|night, mode=stand|walk|fly, dir=right|left|down|up";

// The whole text must be one decimal int: from_chars takes a minus sign but no plus sign or
// leading space, and a number too big for int comes back as an error. Comparing `end` with the end
// of the text rejects trailing characters, so "12x" gives nothing and not 12.
std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Empty parts are kept and there is always at least one part: "a,,b" gives "a", "" and "b", and an
// empty text gives one empty part. The views point into `text`, so its storage must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// One bad entry refuses the whole list. "1,2,0;3,4,0" gives two cells, while a trailing ";" leaves
// an empty last entry with one part instead of three and is refused. A returned list therefore
// holds at least one cell.
std::optional<std::vector<std::array<int, 3>>> cells_of(std::string_view text) {
    std::vector<std::array<int, 3>> cells;
    for (const std::string_view entry : split(text, ';')) {
        const auto parts = split(entry, ',');
        if (parts.size() != 3) return std::nullopt;
        std::array<int, 3> cell{};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto value = whole_number(parts[i]);
            if (!value) return std::nullopt;
            cell[i] = *value;
        }
        cells.push_back(cell);
    }
    return cells;
}

// Looks only at the path's text and never at the disk. Whole components are compared, so "/a/../b"
// is refused but "/a/..b" passes.
bool plain_absolute(const std::string& word) {
    const std::filesystem::path path(word);
    if (!path.is_absolute()) return false;
    for (const auto& part : path)
        if (part == "." || part == "..") return false;
    return true;
}

}  // namespace

std::map<std::string, std::string> map_render_benchmark_arguments(const std::vector<std::string>& words) {
    // `out` has no default here, so leaving it out yields an empty text, which fails the absolute
    // path check.
    std::map<std::string, std::string> values = {
        {"map", std::string(Options::DEFAULT_MAP)},
        {"at", "342,71,0"},
        {"time", "day"},
        {"mode", "stand"},
        {"minimap", "on"},
        {"tiles", "15"},
        {"dir", "right"},
        {"distance", "180"},
        {"settle", std::to_string(Options::SETTLE_FRAMES)},
        {"samples", std::to_string(Options::STAND_FRAMES)},
    };
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos) continue;
        // Only the first "=" splits, so "a=b=c" stores "b=c" under "a". Unknown keys are stored
        // too, and the reader simply never asks for them.
        values[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return values;
}

std::optional<MapRenderBenchmarkOptions> read_map_render_benchmark_options(const std::vector<std::string>& words,
                                                                           std::string_view renderer,
                                                                           const std::string& maps_root,
                                                                           std::string* error) {
    const auto values = map_render_benchmark_arguments(words);
    const auto value = [&](const std::string& key) {
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    };
    const auto refuse = [error](std::string_view why) {
        if (error) *error = std::string(why);
        return std::nullopt;
    };
    Options options;
    options.out = value("out");
    options.time = value("time");
    options.mode = value("mode");
    options.dir = value("dir");
    bool known_hour = false;
    for (const auto& hour : Options::HOURS)
        if (hour.name == options.time) options.hour = hour.hour, known_hour = true;
    // Each comma-separated leg must name a direction: "right,down" gives the steps (1, 0) and (0,
    // 1) in that order. An empty leg matches no name, so an empty `dir` or a trailing comma is
    // refused.
    bool known_legs = true;
    for (const std::string_view leg : split(options.dir, ',')) {
        bool known = false;
        for (const auto& direction : Options::DIRECTIONS)
            if (direction.name == leg) options.legs.push_back(direction.step), known = true;
        known_legs = known_legs && known;
    }
    // Only the logic-only run has no picture; a software rasteriser still draws.
    const bool draws = ToolRun::draws_pictures(renderer);
    if (!plain_absolute(options.out) || !draws || !known_hour || !known_legs ||
        (options.mode != "stand" && options.mode != "walk" && options.mode != "fly"))
        return refuse(USAGE);

    const auto tiles = whole_number(value("tiles"));
    // The upper limit keeps zoom() above zero, as it divides the view's height by `tiles` in whole
    // numbers: 15 tiles give 1080 / 15 = 72 pixels a tile and a zoom of 2.25, while 1081 would
    // give 0.
    if (!tiles || *tiles < 1 || *tiles > Options::MAX_TILES) return refuse("Expected tiles=1..1080");
    options.tiles = *tiles;
    const auto distance = whole_number(value("distance"));
    if (!distance || *distance < 1) return refuse("Expected distance of at least 1");
    options.distance = *distance;
    const auto settle = whole_number(value("settle"));
    const auto samples = whole_number(value("samples"));
    if (!settle || !samples || *settle < 1 || *samples < 1 || *settle > Options::MAX_FRAME_COUNT ||
        *samples > Options::MAX_FRAME_COUNT)
        return refuse("Expected settle and samples of 1..100000 frames");
    options.settle_frames = *settle;
    options.stand_frames = *samples;
    auto cells = cells_of(value("at"));
    if (!cells) return refuse("Expected at=x,y,z with whole numbers, cells separated by ;");
    options.at = std::move(*cells);
    options.map = value("map");
    // With an error code the directory test reports a failure instead of throwing, and an
    // unreadable folder counts as absent. The name is joined to the root only after is_map_id()
    // accepted it.
    std::error_code missing;
    if (!is_map_id(options.map) ||
        !std::filesystem::is_directory(std::filesystem::path(maps_root) / options.map, missing))
        return refuse("Expected map=<map folder under data/maps>");
    // Only the exact word "on" keeps the minimap; other values turn it off without an error.
    options.minimap = value("minimap") == "on";
    return options;
}

}  // namespace tools
