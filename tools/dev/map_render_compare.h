#pragma once
// Compares two sets of map render benchmark results, one taken before a change and one after:
// each set is a folder of variant folders, each one benchmark output. Prints the median of
// five counters side by side, compares every stand shot pixel by pixel, writes a difference
// map beside each shot that changed, and exits 1 when any shot differs or is missing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dev/dev_tool.h"

namespace tools {

class MapRenderCompare : public DevTool {
public:
    static constexpr std::string_view NAME = "map_render_compare";
    static constexpr std::string_view COUNTERS[] = {"frames", "draw_calls", "objects", "primitives", "nodes"};
    static constexpr double DARKEN = 0.4;  // unchanged pixels of a difference map, so the magenta stands out

    [[nodiscard]] int run(ToolRun& run) override;

    // Pixels whose red, green or blue differ; nothing when either shot cannot be read or the
    // sizes differ. With a difference in the bytes, `diff_path` gets the difference map.
    [[nodiscard]] static std::optional<long> compare_shots(const std::string& before, const std::string& after,
                                                           const std::string& diff_path);
    // 100 × (after − before) / before, a before of 0 counted as 0.001.
    [[nodiscard]] static double change_percent(double before, double after);
};

}  // namespace tools
