#pragma once
// The guild plate as one picture: the pixels its rows fill, painted once per shape and colour
// onto the interface's glyph pages (beside the names' pictures, so it goes out in their draw)
// and drawn as one quad, where its rows would take several.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Font.h"
#include "src/systems/guild_plate_box.h"

namespace engine {
struct GlyphBitmap;
struct TextCache;
}  // namespace engine

namespace game {

class GuildPlatePicture final : public engine::Font {
public:
    // Shapes kept per plate: a plate changes shape only when its tag does.
    static constexpr std::size_t MAX_SHAPES = 4;
    // A picture no larger than this a side (a page holds it whatever else is on it).
    static constexpr int MAX_SIDE = 256;

    explicit GuildPlatePicture(std::shared_ptr<engine::TextCache> pages);

    // Whether the spans in `colour` can go out as a picture with the same pixels: an opaque
    // colour of whole bytes, and not too large.
    [[nodiscard]] static bool can_paint(const std::vector<GuildPlateBox::Span>& spans, const engine::Color& colour);
    // The run that draws the spans as their picture, its quad at their own place.
    [[nodiscard]] engine::TextRun run_of(const std::vector<GuildPlateBox::Span>& spans, const engine::Color& colour);

    void layout(const engine::TextRun& run, std::vector<engine::GlyphQuad>& out) override;
    [[nodiscard]] engine::Vector2 get_string_size(const engine::TextRun& run) override;
    [[nodiscard]] float get_ascent(int /*font_size*/) override { return 0.0f; }
    [[nodiscard]] float get_descent(int /*font_size*/) override { return 0.0f; }

private:
    struct Shape {
        std::vector<GuildPlateBox::Span> spans;
        engine::Color colour;
    };
    [[nodiscard]] static engine::GlyphBitmap paint(const Shape& shape);

    std::shared_ptr<engine::TextCache> _pages;
    std::map<std::string, Shape, std::less<>> _shapes;
};

}  // namespace game
