/*
 * Walks the variant folders of the earlier result set and looks up the same names in the later
 * one. For each variant it prints the counter medians from both metrics files, then compares the
 * shots and leaves difference images in the later set's folder. Only missing results and shots
 * that differ or cannot be compared make the run fail; a changed counter is just printed. Variants
 * found only in the later set are not visited.
 */
#include "tools/dev/map_render_compare.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/io/Json.h"
#include "engine/render/Image.h"

namespace tools {

namespace fs = std::filesystem;
using engine::Image;
using engine::Value;

namespace {

// The arguments go straight to snprintf, so strings must be passed as c_str() and types must match
// the format. A line longer than 255 characters is cut off.
template <class... Args>
std::string line(const char* format, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

bool has_metrics(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / "metrics.json", error);
}

// Lists either the subfolders or the regular files of a folder, never both. An unreadable folder
// gives an empty list, as errors are collected and not thrown. Sorting is needed because directory
// iteration has no fixed order, and it keeps the report's rows in the same order from run to run.
std::vector<std::string> names_in(const fs::path& folder, bool folders) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind) == folders && (folders || it->is_regular_file(kind)))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

double MapRenderCompare::change_percent(double before, double after) {
    // From 200 to 150 gives -25. The floor of 0.001 avoids a division by zero, so going from 0 to
    // 5 shows as 500000 percent.
    return 100.0 * (after - before) / std::max(before, 0.001);
}

std::optional<long> MapRenderCompare::compare_shots(const std::string& before_path, const std::string& after_path,
                                                    const std::string& diff_path) {
    const auto before = Image::load(before_path);
    const auto after = Image::load(after_path);
    if (!before || !after || before->get_size() != after->get_size()) return std::nullopt;
    // Both shots are brought to RGBA8 first, so the same four-byte layout is compared even if the
    // files store their pixels differently. `diff` starts as the later shot and is turned into the
    // difference map in place.
    const Image a = before->converted(Image::Format::RGBA8);
    Image diff = after->converted(Image::Format::RGBA8);
    // Equal bytes return early, and no difference map is written.
    if (a.get_data() == diff.get_data()) return 0;
    long count = 0;
    std::vector<std::uint8_t>& pixels = diff.data();
    const std::vector<std::uint8_t>& old = a.get_data();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // Alpha is left out of the count, so shots that differ only in alpha give 0 even though a
        // map is written.
        if (old[i] != pixels[i] || old[i + 1] != pixels[i + 1] || old[i + 2] != pixels[i + 2]) {
            ++count;
            pixels[i] = 255, pixels[i + 1] = 0, pixels[i + 2] = 255, pixels[i + 3] = 255;
            continue;
        }
        // Unchanged pixels keep their alpha while their colours are darkened and rounded: 200
        // becomes 80.
        for (int c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>(static_cast<double>(pixels[i + c]) * DARKEN + 0.5);
    }
    // A map that cannot be saved also gives nothing, and run() then counts the shot as failed.
    if (!diff.save_png(diff_path)) return std::nullopt;
    return count;
}

int MapRenderCompare::run(ToolRun& run) {
    if (run.args.size() != 2) {
        run.err("Expected: <before dir> <after dir>");
        return TOOL_USAGE;
    }
    const fs::path before_root(run.args[0]), after_root(run.args[1]);
    bool failed = false;
    run.out(line("%-24s %-11s %12s %12s %8s", "variant", "counter p50", "before", "after", "change"));
    for (const std::string& variant : names_in(before_root, true)) {
        const fs::path before = before_root / variant, after = after_root / variant;
        if (!has_metrics(after)) {
            // The after set has no result for a variant the before set measured.
            run.out(line("%-24s %-11s %s", variant.c_str(), "metrics.json", "MISSING"));
            failed = true;
            continue;
        }
        const auto old_metrics = engine::Json::read_file(before / "metrics.json");
        const auto new_metrics = engine::Json::read_file(after / "metrics.json");
        if (!old_metrics || !new_metrics || !old_metrics->is_object() || !new_metrics->is_object()) {
            run.out(line("%-24s %-11s %s", variant.c_str(), "metrics.json", "MISSING"));
            failed = true;
            continue;
        }
        for (const std::string_view counter : COUNTERS) {
            const std::string key(counter);
            const auto p50 = [&key](const Value& metrics) -> std::optional<double> {
                const auto found = metrics.find(key);
                if (found == metrics.end() || !found->is_object()) return std::nullopt;
                const auto median = found->find("p50");
                if (median == found->end() || !median->is_number()) return std::nullopt;
                return median->get<double>();
            };
            const auto x = p50(*old_metrics), y = p50(*new_metrics);
            // A counter without a numeric median on either side gets no row and does not fail the
            // run.
            if (!x || !y) continue;
            run.out(line("%-24s %-11s %12.1f %12.1f %7.1f%%", variant.c_str(), key.c_str(), *x, *y,
                         change_percent(*x, *y)));
        }
        for (const std::string& file : names_in(before, false)) {
            // The prefix test also passes over "diff_shot_" files, so difference maps from an
            // earlier comparison are not taken for shots.
            if (!file.starts_with("shot_") || !file.ends_with(".png")) continue;
            const auto differing =
                compare_shots((before / file).string(), (after / file).string(), (after / ("diff_" + file)).string());
            std::string verdict = "MISSING";
            if (differing) verdict = *differing == 0 ? "identical" : std::to_string(*differing) + " pixels differ";
            // No early exit here: the remaining shots and variants are still reported after a
            // failure.
            if (!differing || *differing > 0) failed = true;
            run.out(line("%-24s %-11s %s", variant.c_str(), file.c_str(), verdict.c_str()));
        }
    }
    return failed ? TOOL_FAILED : TOOL_DONE;
}

}  // namespace tools
