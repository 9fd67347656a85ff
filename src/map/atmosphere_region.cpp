/*
 * Turns a coverage picture into a small set of texel rectangles and draws one textured quad for
 * each. set_cover computes the grown rectangles and a per-texel copy of them; show_only then
 * filters that copy by a view window and a callback into a second list, which replaces the first
 * for drawing until show_all or a new cover. Drawing maps texel positions to fractions of the
 * control's size, and a redraw is queued only where the list to draw may have changed.
 */
#include "src/map/atmosphere_region.h"

#include <algorithm>
#include <array>

#include "engine/render/Image.h"

namespace game {

AtmosphereRegion::AtmosphereRegion(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

std::vector<engine::Rect2i> AtmosphereRegion::covered_rects(const engine::Image& coverage) {
    const int w = coverage.get_width(), h = coverage.get_height();
    // Only the first byte of each texel is tested, so in a picture of several channels the first
    // one alone decides coverage.
    const int step = engine::Image::bytes_per_pixel(coverage.get_format());
    const std::vector<std::uint8_t>& data = coverage.get_data();
    if (w <= 0 || h <= 0 || data.size() < static_cast<std::size_t>(w) * h * step) return {};
    // Grown along rows first, then along columns: a texel is drawn when any of its 3 x 3 is covered.
    std::vector<char> row_grown(static_cast<std::size_t>(w) * h, 0), grown(row_grown.size(), 0);
    // The passes write to separate buffers so growth never feeds on itself. A lone covered texel
    // at (5, 5) marks x 4..6 in row 5, then rows 4..6, giving one rectangle at (4, 4) of size 3 x
    // 3.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (data[(static_cast<std::size_t>(y) * w + x) * step] != 0)
                for (int dx = std::max(0, x - 1); dx <= std::min(w - 1, x + 1); ++dx)
                    row_grown[static_cast<std::size_t>(y) * w + dx] = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (row_grown[static_cast<std::size_t>(y) * w + x])
                for (int dy = std::max(0, y - 1); dy <= std::min(h - 1, y + 1); ++dy)
                    grown[static_cast<std::size_t>(dy) * w + x] = 1;
    return rects_of(grown, w, h);
}

std::vector<engine::Rect2i> AtmosphereRegion::rects_of(const std::vector<char>& grown, int w, int h) {
    // Runs of each row; a run equal to one that ended on the row above lengthens its rectangle.
    std::vector<engine::Rect2i> rects;
    // Indices rather than pointers, because push_back may move the rectangles.
    std::vector<std::size_t> open, still_open;  // rectangles reaching the row above
    for (int y = 0; y < h; ++y) {
        still_open.clear();
        for (int x = 0; x < w;) {
            if (!grown[static_cast<std::size_t>(y) * w + x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < w && grown[static_cast<std::size_t>(y) * w + end]) ++end;
            // Start and width must both match. Runs of x 2..4 on rows 0 and 1 and x 2..5 on row 2
            // give a 3 x 2 rectangle at (2, 0) and a 4 x 1 one at (2, 2), so rectangles never
            // overlap.
            const auto same = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return rects[i].position.x == x && rects[i].size.x == end - x;
            });
            if (same != open.end()) {
                ++rects[*same].size.y;
                still_open.push_back(*same);
            } else {
                rects.push_back({{x, y}, {end - x, 1}});
                still_open.push_back(rects.size() - 1);
            }
            x = end;
        }
        // After a row without runs this leaves the list empty, so an equal run further down starts
        // a new rectangle instead of bridging the gap.
        open.swap(still_open);
    }
    return rects;
}

void AtmosphereRegion::set_cover(const engine::Image& coverage) {
    _rects = covered_rects(coverage);
    _texels = {coverage.get_width(), coverage.get_height()};
    _grown.assign(static_cast<std::size_t>(std::max(0, _texels.x)) * std::max(0, _texels.y), 0);
    for (const engine::Rect2i& r : _rects)
        for (int y = r.position.y; y < r.position.y + r.size.y; ++y)
            for (int x = r.position.x; x < r.position.x + r.size.x; ++x)
                _grown[static_cast<std::size_t>(y) * _texels.x + x] = 1;
    // This also ends the remembered question of show_only, whose shortcut needs both flags set.
    _shown = false;
    _drawn.clear();
    queue_redraw();
}

void AtmosphereRegion::show_only(const engine::Rect2i& view, const ShowsInputs& inputs,
                                 const std::function<bool(engine::Vector2i)>& shows) {
    if (_asked && _shown && view == _asked_view && inputs == _asked_inputs) return;
    show_only(view, shows);
    if (_texels.x <= 0 || _texels.y <= 0) return;
    // Recorded only after the inner call, which clears the flag; setting it earlier would lose the
    // answer and repeat the search every time.
    _asked = true;
    _asked_view = view;
    _asked_inputs = inputs;
}

void AtmosphereRegion::show_only(const engine::Rect2i& view, const std::function<bool(engine::Vector2i)>& shows) {
    _asked = false;
    if (_texels.x <= 0 || _texels.y <= 0) return;
    const int x0 = std::max(0, view.position.x), y0 = std::max(0, view.position.y);
    const int x1 = std::min(_texels.x, view.position.x + view.size.x);
    const int y1 = std::min(_texels.y, view.position.y + view.size.y);
    // Only the view's window of the cover is looked at each frame, not the whole map's.
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    std::vector<char> grid(static_cast<std::size_t>(w) * h, 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * _texels.x + x;
            // The cover is tested first, so the callback runs only for grown texels.
            grid[static_cast<std::size_t>(y - y0) * w + (x - x0)] = _grown[at] && shows({x, y}) ? 1 : 0;
        }
    std::vector<engine::Rect2i> drawn = rects_of(grid, w, h);
    // The grid starts at the window's corner, so its rectangles are shifted back into texels of
    // the whole picture.
    for (engine::Rect2i& r : drawn) r.position += engine::Vector2i{x0, y0};
    // An empty result must still be stored the first time: without the test of the flag it would
    // equal the empty list, and the full cover would go on being drawn.
    if (_shown && drawn == _drawn) return;
    _drawn = std::move(drawn);
    _shown = true;
    queue_redraw();
}

void AtmosphereRegion::show_all() {
    if (!_shown) return;
    _shown = false;
    _drawn.clear();
    queue_redraw();
}

void AtmosphereRegion::_draw() {
    const engine::Vector2 size = get_size();
    if (_texels.x <= 0 || _texels.y <= 0) {
        const std::array<engine::Vector2, 4> points{engine::Vector2{0, 0}, {size.x, 0}, size, {0, size.y}};
        static constexpr std::array<engine::Vector2, 4> uvs{engine::Vector2{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        draw_colored_polygon(points, {1, 1, 1, 1}, uvs);
        return;
    }
    const engine::Vector2 texels = _texels.to_float();
    // Points and texture coordinates use the same fraction of the region: at 320 wide with 10
    // texels, texel 3 begins at 96 and reads u = 0.3, so the picture does not shift when only
    // parts are drawn.
    const engine::Vector2 texel{size.x / texels.x, size.y / texels.y};
    for (const engine::Rect2i& r : drawn_rects()) {
        const engine::Vector2 low = r.position.to_float(), high = (r.position + r.size).to_float();
        const std::array<engine::Vector2, 4> points{engine::Vector2{low.x * texel.x, low.y * texel.y},
                                                    {high.x * texel.x, low.y * texel.y},
                                                    {high.x * texel.x, high.y * texel.y},
                                                    {low.x * texel.x, high.y * texel.y}};
        const std::array<engine::Vector2, 4> uvs{engine::Vector2{low.x / texels.x, low.y / texels.y},
                                                 {high.x / texels.x, low.y / texels.y},
                                                 {high.x / texels.x, high.y / texels.y},
                                                 {low.x / texels.x, high.y / texels.y}};
        draw_colored_polygon(points, {1, 1, 1, 1}, uvs);
    }
}

}  // namespace game
