/*
 * Measures how much of a picture's rectangle is drawn, writes the figures as JSON and reduces two
 * such measurements to one status number.
 */
#include "src/dev/review/region_stats.h"

#include <algorithm>

#include "engine/core/Value.h"
#include "engine/render/Image.h"

namespace game {

RegionStats RegionStats::of(const engine::Image& picture, engine::Rect2i rect) {
    RegionStats stats;
    // Clipping to the picture keeps get_pixel within its bounds. A rectangle wholly outside, or
    // one of zero size, leaves the loops nothing to visit, so all figures stay zero.
    const int x0 = std::max(rect.position.x, 0), y0 = std::max(rect.position.y, 0);
    const int x1 = std::min(rect.position.x + rect.size.x, picture.get_width());
    const int y1 = std::min(rect.position.y + rect.size.y, picture.get_height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float alpha = picture.get_pixel(x, y).a;
            if (alpha <= TRANSPARENT_BELOW) continue;
            ++stats.nontransparent;
            stats.max_alpha = std::max(stats.max_alpha, alpha);
            stats.alpha_sum += alpha;
        }
    return stats;
}

std::string RegionStats::to_json() const {
    engine::Value record = engine::Value::object();
    record["alpha_sum"] = alpha_sum;
    record["max_alpha"] = max_alpha;
    record["nontransparent"] = nontransparent;
    return record.dump();
}

int RegionStats::probe_status(const RegionStats& telegraph, const RegionStats& control) {
    // The two tests are separate: 1000 pixels must pass the low transparency threshold, while a
    // single pixel at 0.25 is enough for the alpha.
    const bool telegraph_drawn = telegraph.nontransparent >= MIN_TELEGRAPH_PIXELS &&
                                 telegraph.max_alpha >= MIN_TELEGRAPH_ALPHA;
    return telegraph_drawn && control.nontransparent > 0 ? PASSED : NOT_DRAWN;
}

}  // namespace game
