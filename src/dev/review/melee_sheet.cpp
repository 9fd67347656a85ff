/*
 * Checks the words of a melee capture command and works out where the points of each sheet cell
 * lie. Parsing and geometry share no state beyond the constant tables. A row and column index
 * those tables directly, so callers must pass rows 0 to 11 and columns 0 to 7.
 */
#include "src/dev/review/melee_sheet.h"

#include <cmath>
#include <filesystem>

namespace game {

std::optional<MeleeSheet::Request> MeleeSheet::parse(const std::vector<std::string>& args, std::string* error) {
    const auto refuse = [error](std::string_view message) {
        if (error) *error = message;
        return std::nullopt;
    };
    if (args.empty() || args.size() > 3 || !std::filesystem::path(args[0]).is_absolute()) return refuse(USAGE);
    Request request;
    request.output = args[0];
    if (args.size() >= 2) {
        std::size_t used = 0;
        double phase = -1.0;
        try {
            phase = std::stod(args[1], &used);
        } catch (const std::exception&) {
            return refuse(BAD_PHASE);
        }
        // The length test refuses trailing text: stod reads "0.5x" as 0.5 and stops after three
        // characters. The finite test is needed for "nan", which stod accepts and which neither
        // range comparison would catch.
        if (used != args[1].size() || !std::isfinite(phase) || phase < 0.0 || phase > 1.0) return refuse(BAD_PHASE);
        request.phase = phase;
        request.phase_chosen = true;
    }
    if (args.size() == 3) {
        if (args[2] != "left" && args[2] != "right") return refuse(BAD_HAND);
        request.hand = args[2];
    }
    return request;
}

// The diagonal step (1, -1) has length 1.414 and becomes (0.707, -0.707), so offsets are as long
// on diagonals as on straight directions.
engine::Vector2 MeleeSheet::unit(int column) {
    const engine::Vector2 step = DIRECTIONS[static_cast<std::size_t>(column)].step;
    const float length = std::sqrt(step.x * step.x + step.y * step.y);
    return {step.x / length, step.y / length};
}

engine::Vector2 MeleeSheet::round(engine::Vector2 point) { return {std::round(point.x), std::round(point.y)}; }

MeleeSheet::CellPoints MeleeSheet::points(int row, int column) {
    const engine::Vector2 d = unit(column);
    CellPoints p;
    p.centre = {static_cast<float>(GRID_ORIGIN.x + column * CELL.x + CELL.x / 2),
                static_cast<float>(GRID_ORIGIN.y + row * CELL.y + CELL.y / 2)};
    const bool cleave = PATTERNS[static_cast<std::size_t>(row)].id == "cleave";
    // Each point starts from the already rounded one before it, so changing the order can shift a
    // pixel. Row 0, column 1 (NE) gives centre (344, 138), source (332, 150), target (355, 127)
    // and tip (350, 132).
    p.source = cleave ? p.centre : round({p.centre.x - d.x * SOURCE_BACK, p.centre.y - d.y * SOURCE_BACK});
    p.target = round({p.source.x + d.x * TARGET_AHEAD, p.source.y + d.y * TARGET_AHEAD});
    p.tip = round({p.target.x - d.x * 7.0f, p.target.y - d.y * 7.0f});
    return p;
}

}  // namespace game
