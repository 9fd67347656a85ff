#pragma once
// The faces the notice cards draw with: the bold interface face for titles
// and the icon font's solid set for glyphs, read from the packaged fonts
// when the notice service starts.

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Font;
class FontLibrary;
class IconFont;
class ResourcePackSet;
}  // namespace engine

namespace game {

struct NoticeFonts {
    static constexpr std::string_view ICON_SET = "solid";

    NoticeFonts();
    ~NoticeFonts();
    NoticeFonts(const NoticeFonts&) = delete;
    NoticeFonts& operator=(const NoticeFonts&) = delete;

    // The glyph of the solid set (empty when the font or the name is missing).
    [[nodiscard]] std::string glyph(std::string_view name) const;

    std::unique_ptr<engine::ResourcePackSet> files;
    std::unique_ptr<engine::FontLibrary> library;
    std::unique_ptr<engine::IconFont> icons;
    std::shared_ptr<engine::Font> bold;
    std::shared_ptr<engine::Font> solid;
};

}  // namespace game
