/*
 * Paints a plate's spans of filled pixels as one bitmap on the shared glyph pages and serves it
 * through the font interface, so a plate is drawn like a piece of text. run_of files the shape
 * under a key and returns a run whose text is that key; layout looks the shape up by that text and
 * emits a single quad. The text is the only link between the two, so a run whose shape has left
 * _shapes draws nothing. Callers ask can_paint first, because the key and the painting both rely
 * on exact byte colours and a non-empty list.
 */
#include "src/systems/guild_plate_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/text/TextCache.h"

namespace game {

namespace {

// The colour channel as a byte, or -1 when it is not one exactly (the picture would round it).
int exact_byte(float v) {
    // The tolerance absorbs float error only: 0.2 scales to 51 and is taken, while 0.5 scales to
    // 127.5, lies half a step from 128 and gives -1.
    const float scaled = v * 255.0f;
    const float whole = std::round(scaled);
    return std::abs(scaled - whole) < 1e-3f && whole >= 0.0f && whole <= 255.0f ? static_cast<int>(whole) : -1;
}

struct Bounds {
    // Inverted extremes, so the first span replaces all four. An empty list would leave them as
    // they are, and right minus left would overflow.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};

Bounds bounds_of(const std::vector<GuildPlateBox::Span>& spans) {
    Bounds b;
    for (const auto& s : spans) {
        b.left = std::min(b.left, s.left), b.top = std::min(b.top, s.top);
        b.right = std::max(b.right, s.right), b.bottom = std::max(b.bottom, s.bottom);
    }
    return b;
}

}  // namespace

GuildPlatePicture::GuildPlatePicture(std::shared_ptr<engine::TextCache> pages) : _pages(std::move(pages)) {}

bool GuildPlatePicture::can_paint(const std::vector<GuildPlateBox::Span>& spans, const engine::Color& colour) {
    if (spans.empty() || colour.a != 1.0f) return false;
    if (exact_byte(colour.r) < 0 || exact_byte(colour.g) < 0 || exact_byte(colour.b) < 0) return false;
    const Bounds b = bounds_of(spans);
    return b.right - b.left <= MAX_SIDE && b.bottom - b.top <= MAX_SIDE;
}

engine::TextRun GuildPlatePicture::run_of(const std::vector<GuildPlateBox::Span>& spans, const engine::Color& colour) {
    // The shape and colour written out name the picture.
    std::string key = "plate";
    // A fill of (0.2, 0.4, 1) over one span reads "plate:51:102:255|0,10,0,1". A channel that is
    // no exact byte would be written as -1 and let different colours share a key.
    for (float c : {colour.r, colour.g, colour.b}) key += ":" + std::to_string(exact_byte(c));
    for (const auto& s : spans)
        key += "|" + std::to_string(s.left) + "," + std::to_string(s.right) + "," + std::to_string(s.top) + "," +
               std::to_string(s.bottom);
    if (!_shapes.contains(key)) {
        // The fifth distinct shape empties the whole map. A run handed out earlier then needs
        // another run_of call before layout can find its shape again.
        if (_shapes.size() >= MAX_SHAPES) _shapes.clear();
        _shapes.emplace(key, Shape{spans, colour});
    }
    engine::TextRun run;
    run.text = std::move(key);
    return run;
}

engine::GlyphBitmap GuildPlatePicture::paint(const Shape& shape) {
    const Bounds b = bounds_of(shape.spans);
    engine::GlyphBitmap picture;
    picture.width = b.right - b.left;
    picture.height = b.bottom - b.top;
    picture.left = b.left;
    // Glyph tops count upwards while spans count downwards: spans starting at y -12 give a top of
    // 12, which layout negates back to -12.
    picture.top = -b.top;
    // Clear pixels white, as the glyph pages' blank is.
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 255);
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 0;
    const std::uint8_t fill[4] = {static_cast<std::uint8_t>(exact_byte(shape.colour.r)),
                                  static_cast<std::uint8_t>(exact_byte(shape.colour.g)),
                                  static_cast<std::uint8_t>(exact_byte(shape.colour.b)), 255};
    // Spans are relative to the item, so the bounds' corner is subtracted: with left -20, top -12
    // and width 40, pixel (-18, -11) starts at byte (1 * 40 + 2) * 4 = 168.
    for (const auto& s : shape.spans)
        for (int y = s.top; y < s.bottom; ++y)
            for (int x = s.left; x < s.right; ++x)
                std::copy(fill, fill + 4,
                          &picture.rgba[(static_cast<std::size_t>(y - b.top) * picture.width + (x - b.left)) * 4]);
    return picture;
}

void GuildPlatePicture::layout(const engine::TextRun& run, std::vector<engine::GlyphQuad>& out) {
    auto shape = _shapes.find(run.text);
    if (shape == _shapes.end() || !_pages) return;
    // Font 0 is no face's: these runs never meet a text's picture.
    const std::uint32_t id = _pages->baked.id_of({0, run, engine::TextStyle{}});
    const engine::AtlasGlyph placed = _pages->glyphs.picture(id, [&] { return paint(shape->second); });
    if (placed.empty()) return;
    engine::GlyphQuad quad;
    quad.atlas = placed.page;
    quad.colour_bitmap = true;
    const engine::Vector2 size{static_cast<float>(placed.rect.size.x), static_cast<float>(placed.rect.size.y)};
    quad.rect = engine::Rect2({static_cast<float>(placed.left), static_cast<float>(-placed.top)}, size);
    quad.source = engine::Rect2(
        {static_cast<float>(placed.rect.position.x), static_cast<float>(placed.rect.position.y)}, size);
    out.push_back(quad);
}

engine::Vector2 GuildPlatePicture::get_string_size(const engine::TextRun& run) {
    auto shape = _shapes.find(run.text);
    if (shape == _shapes.end()) return {};
    const Bounds b = bounds_of(shape->second.spans);
    return {static_cast<float>(b.right - b.left), static_cast<float>(b.bottom - b.top)};
}

}  // namespace game
