#pragma once
// The packaged interface faces (assets/fonts) as ready fonts with the shipped
// fallbacks, read once per data root and shared by every look that names one.

#include <memory>
#include <string_view>

namespace engine {
class Font;
struct TextCache;
}

namespace game {

class UiFonts {
public:
    static constexpr std::string_view REGULAR = "OpenSans-Regular.ttf";
    static constexpr std::string_view BOLD = "OpenSans-Bold.ttf";

    // A face by file name or packaged path; null when it cannot be read.
    [[nodiscard]] static std::shared_ptr<engine::Font> get(std::string_view name);
    // The glyph pages and laid-out runs these faces use. Other font libraries of the client
    // (the notice and icon faces) share them, so an icon and the text beside it are drawn from
    // one page and go out in one draw.
    [[nodiscard]] static std::shared_ptr<engine::TextCache> text_cache();
};

}  // namespace game
