// The static geometry of the waterfall foam: landing lines of a fall's picture, where
// its water touches the cell edge, the area its foam can reach, joined lines, the
// strength mask and one tile's redraw.

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Sprite2D.h"
#include "engine/tile/TileData.h"
#include "src/map/water_impact_foam.h"
#include "src/world/texture_atlas.h"

namespace game {
namespace {

using engine::Rect2;
using engine::Vector2;

// The weak pointer lets the cache notice a freed texture without keeping it alive.
struct SpanEntry {
    std::weak_ptr<const engine::Texture2D> texture;
    WaterImpactFoam::FootSpan span;
};
std::map<std::string, SpanEntry>& span_cache() {
    static std::map<std::string, SpanEntry> cache;
    return cache;
}
// Keys in the order they were first cached, each held once; it decides which entry is evicted and
// has to stay in step with the map.
std::deque<std::string>& span_order() {
    static std::deque<std::string> order;
    return order;
}

float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

// Cubic ease from 0 at e0 to 1 at e1, clamped outside. The two edges must differ, since their
// difference is the divisor.
float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// An animated prop is judged by frame 0 of its default animation alone, so later frames have no
// say in the landing line. Other node types give null, which foot_span answers with the full cell
// edge.
engine::TextureRef picture_of(const engine::Node* prop) {
    if (const auto* still = dynamic_cast<const engine::Sprite2D*>(prop)) return still->get_texture();
    if (const auto* moving = dynamic_cast<const engine::AnimatedSprite2D*>(prop))
        if (const auto& frames = moving->get_sprite_frames())
            return frames->get_frame_texture(engine::SpriteFrames::DEFAULT_ANIMATION, 0);
    return nullptr;
}

}  // namespace

std::size_t WaterImpactFoam::foot_span_cache_size() { return span_cache().size(); }

// Scans one 32-pixel edge of the anchor cell for the first and last pixel with alpha above 0.1.
// Without a texture, a readable picture or such a pixel, the default span of -16 to 16 stands, so
// a fall always lands somewhere.
WaterImpactFoam::FootSpan WaterImpactFoam::foot_span(const engine::TextureRef& texture, engine::Vector2i anchor,
                                                     bool vertical) {
    if (!texture) return {};
    // The key holds the texture's address, which a later texture may reuse. A hit therefore counts
    // only if the weak pointer still locks to this very texture.
    const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(texture.get())) + ":" +
                            std::to_string(anchor.x) + "," + std::to_string(anchor.y) + ":" + (vertical ? "v" : "h");
    if (const auto it = span_cache().find(key); it != span_cache().end() && it->second.texture.lock() == texture)
        return it->second.span;
    FootSpan span;
    if (const std::optional<engine::Image> picture = TextureAtlas::picture(texture.get())) {
        int lo = -1;
        int hi = -1;
        for (int i = 0; i < TILE; ++i) {
            // The vertical case reads the rightmost column of the anchor cell, the other its
            // bottom row. Anchor (1, 0) read horizontally covers x 32 to 63 at y 31.
            const int x = vertical ? anchor.x * TILE + TILE - 1 : anchor.x * TILE + i;
            const int y = vertical ? anchor.y * TILE + i : anchor.y * TILE + TILE - 1;
            if (x < 0 || y < 0 || x >= picture->get_width() || y >= picture->get_height()) continue;
            if (picture->get_pixel(x, y).a <= 0.1f) continue;
            if (lo < 0) lo = i;
            hi = i;
        }
        // Offsets count from the cell centre and the end lies past the last pixel, hence the + 1:
        // pixels 4 to 27 give -12 to 12. Gaps between the two are bridged.
        if (lo >= 0) span = {static_cast<float>(lo - 16), static_cast<float>(hi + 1 - 16)};
    }
    // A stale entry keeps its place in the queue and is only overwritten below; queueing its key
    // again would let the older copy evict the fresh entry. Eviction runs before the insert, so
    // the map ends at 64 entries at most.
    if (!span_cache().contains(key)) {
        span_order().push_back(key);
        while (span_order().size() > FOOT_SPAN_CAP) {  // the oldest goes first
            span_cache().erase(span_order().front());
            span_order().pop_front();
        }
    }
    span_cache()[key] = {texture, span};
    return span;
}

// Effect 2 lands on the bottom edge of the cell, 3 on its right edge and 5 on both; other values
// yield no segments. The normal points away from the cell, the way the foam spreads.
std::vector<LandingSegment> WaterImpactFoam::prop_landing_segments(const engine::Node* prop, int effect) {
    const auto* picture = dynamic_cast<const engine::Node2D*>(prop);
    if (!picture || effect == 0) return {};
    engine::Vector2i anchor;
    const engine::Value& held = prop->get_meta("sprite_object_anchor");
    if (held.is_array() && held.size() == 2 && held[0].is_number() && held[1].is_number())
        anchor = {held[0].get<int>(), held[1].get<int>()};
    // The node's position is taken as the top left corner of its cell. At (64, 96) the centre is
    // (80, 112), and effect 2 with a full span gives a line from (64, 128) to (96, 128).
    const Vector2 centre = picture->get_global_position() + Vector2{16, 16};
    const engine::TextureRef texture = picture_of(prop);
    std::vector<LandingSegment> out;
    if (effect == 2 || effect == 5) {
        const FootSpan span = foot_span(texture, anchor, false);
        out.push_back({centre + Vector2{span.start, 16}, centre + Vector2{span.end, 16}, {0, 1}});
    }
    if (effect == 3 || effect == 5) {
        const FootSpan span = foot_span(texture, anchor, true);
        out.push_back({centre + Vector2{16, span.start}, centre + Vector2{16, span.end}, {1, 0}});
    }
    return out;
}

// Boxes the segment together with its copy moved 28 pixels along the normal. The margin of 9
// matches the sideways fade in strength_mask and also covers the 5 pixels of fade behind the line;
// a smaller one would cut the foam off. A line from (0, 0) to (32, 0) facing down gives (-9, -9)
// to (41, 37).
Rect2 WaterImpactFoam::segment_bounds(const LandingSegment& s) {
    const Vector2 reach = s.normal * SPREAD;
    Rect2 r{s.a, {}};
    for (const Vector2 p : {s.b, s.a + reach, s.b + reach}) r = r.merge({p, {}});
    return r.grow(9.0f);
}

// Groups segments that share a normal and a depth along it, then joins their spans as intervals.
// Normals must have unit length, or the end points rebuilt from tangent and depth would not match
// the input.
std::vector<LandingSegment> WaterImpactFoam::merged_segments(const std::vector<LandingSegment>& segments) {
    struct Line {
        Vector2 normal;
        long step = 0;
        float depth = 0;
        std::vector<std::pair<float, float>> spans;
    };
    std::vector<Line> lines;
    for (const LandingSegment& s : segments) {
        const float depth = dot(s.a, s.normal);
        // Depth is compared in steps of a hundredth of a pixel, so float noise does not split one
        // line into two.
        const long step = std::lround(depth / 0.01f);
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const Line& l) { return l.normal == s.normal && l.step == step; });
        if (it == lines.end()) it = lines.insert(lines.end(), Line{s.normal, step, depth, {}});
        // For a normal of (1, 0) the tangent is (0, -1), so a segment running down from y 0 to 32
        // measures 0 to -32. The min and max below put such spans in ascending order.
        const Vector2 tangent{s.normal.y, -s.normal.x};
        const float u = dot(s.a, tangent);
        const float v = dot(s.b, tangent);
        it->spans.emplace_back(std::min(u, v), std::max(u, v));
    }
    std::vector<LandingSegment> out;
    for (Line& line : lines) {
        // Sorting by start means each span needs comparing only with the last one kept. Spans 0 to
        // 32 and 32 to 64 become 0 to 64, and the max keeps a long span from shrinking when a
        // shorter one lies inside it.
        std::sort(line.spans.begin(), line.spans.end());
        std::vector<std::pair<float, float>> kept;
        for (const auto& span : line.spans) {
            if (!kept.empty() && span.first <= kept.back().second + 0.1f + 1e-4f)  // float slack
                kept.back().second = std::max(kept.back().second, span.second);
            else
                kept.push_back(span);
        }
        const Vector2 tangent{line.normal.y, -line.normal.x};
        for (const auto& [start, end] : kept)
            out.push_back({tangent * start + line.normal * line.depth, tangent * end + line.normal * line.depth,
                           line.normal});
    }
    return out;
}

engine::Image WaterImpactFoam::strength_mask(const Rect2& rect, const std::vector<LandingSegment>& segments) {
    // Rounded up and at least 1, so a partly covered last pixel has a place and an empty rectangle
    // still gives a valid image.
    const int w = std::max(1, static_cast<int>(std::ceil(rect.size.x / MASK_PIXEL)));
    const int h = std::max(1, static_cast<int>(std::ceil(rect.size.y / MASK_PIXEL)));
    engine::Image mask(w, h, engine::Image::Format::L8);
    for (const LandingSegment& s : segments) {
        const Vector2 d = s.b - s.a;
        const float length = std::sqrt(dot(d, d));
        // A segment of no length gets a zero tangent instead of a division by zero.
        const Vector2 t = length > 0 ? d / length : Vector2{};
        const Rect2 clip = segment_bounds(s).intersection(rect);
        if (!clip.has_area()) continue;
        const int x0 = std::clamp(static_cast<int>(std::floor((clip.position.x - rect.position.x) / MASK_PIXEL)), 0, w);
        const int x1 = std::clamp(static_cast<int>(std::ceil((clip.end().x - rect.position.x) / MASK_PIXEL)), 0, w);
        const int y0 = std::clamp(static_cast<int>(std::floor((clip.position.y - rect.position.y) / MASK_PIXEL)), 0, h);
        const int y1 = std::clamp(static_cast<int>(std::ceil((clip.end().y - rect.position.y) / MASK_PIXEL)), 0, h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Samples the centre of the mask pixel, in world pixels: mask pixel 0 is sampled 1
                // world pixel in.
                const Vector2 p = rect.position + Vector2{(x + 0.5f) * MASK_PIXEL, (y + 0.5f) * MASK_PIXEL};
                const float along = dot(p - s.a, t);
                const float down = dot(p - s.a, s.normal);
                // Distance past the nearer end of the segment, 0 alongside it.
                const float side = std::max({0.0f, -along, along - length});
                // Full strength lies 2 to 5 pixels beyond the line, rising from 5 pixels behind it
                // and fading out at 28. Midway through the fade, at 16.5 pixels, the strength is
                // 0.5 and is stored as 128.
                const float strength = (1.0f - smoothstep(0, 9, side)) * smoothstep(-5, 2, down) *
                                       (1.0f - smoothstep(5, SPREAD, down));
                std::uint8_t& px = mask.pixel_ptr(x, y)[0];
                // Overlapping segments keep the stronger value rather than a sum, so the byte
                // can't overflow and segment order doesn't matter.
                px = std::max(px, static_cast<std::uint8_t>(std::lround(strength * 255.0f)));
            }
    }
    return mask;
}

// Flips and transposition of the two tile data combine as exclusive or, so a flag set on both
// cancels out. Texture origin and tint come from `tile` alone.
TileDraw WaterImpactFoam::tile_draw(Vector2 center, Vector2 size, const engine::TileData& tile,
                                    const engine::TileData& alternative) {
    TileDraw draw;
    draw.transpose = tile.get_transpose() != alternative.get_transpose();
    const Vector2 footprint = draw.transpose ? Vector2{size.y, size.x} : size;
    const Vector2 origin = tile.get_texture_origin().to_float();
    const Vector2 at = center - footprint / 2.0f - origin;
    draw.bounds = {at, footprint};
    // A negative size asks for a mirrored draw while the position stays the top left corner. A 32
    // by 48 tile centred on (100, 100) with no origin starts at (84, 76) either way; `bounds`
    // keeps the positive size for area tests.
    draw.rect = {at, {tile.get_flip_h() != alternative.get_flip_h() ? -size.x : size.x,
                      tile.get_flip_v() != alternative.get_flip_v() ? -size.y : size.y}};
    draw.color = tile.get_modulate();
    return draw;
}

}  // namespace game
