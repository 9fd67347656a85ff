#pragma once
// Small interface pictures (buttons, icons, slot and bar art, frame pieces) packed on one
// shared page kept on the GPU, each handed out as a region of it: a window's pieces, its
// icons and the plain rectangles among them (the page keeps a white spot) then go out in
// one draw instead of one per picture. Each picture is set with its edge pixels repeated
// around it, so filtering at its border reads what clamping its own texture read.
// Pictures too large for a piece, or beyond a full page, are left to their own texture.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {
class GpuPageTexture;
}

namespace game {

class UiPicturePage {
public:
    static constexpr int WIDTH = 1024;
    static constexpr int FIRST_HEIGHT = 128;  // grows by doubling up to MAX_HEIGHT
    static constexpr int MAX_HEIGHT = 1024;
    static constexpr int MAX_SIDE = 192;  // a larger picture keeps its own texture
    static constexpr int EDGE = 2;        // repeated edge pixels around each picture

    UiPicturePage();
    ~UiPicturePage();
    UiPicturePage(const UiPicturePage&) = delete;
    UiPicturePage& operator=(const UiPicturePage&) = delete;

    // The picture known as `key` as a region of the page: placed at its first call, the
    // same place after. Null when it does not go on the page (too large, page full).
    [[nodiscard]] engine::TextureRef region(std::string_view key, const engine::Image& picture);
    [[nodiscard]] const engine::GpuPageTexture& page() const { return *_page; }

private:
    struct Shelf {
        int y, height, x;
    };
    bool place(engine::Vector2i size, engine::Vector2i& at);

    std::shared_ptr<engine::GpuPageTexture> _page;
    std::vector<Shelf> _shelves;
    int _next_y = 0;
    std::map<std::string, engine::Rect2i, std::less<>> _placed;  // a picture's own pixels on the page
};

}  // namespace game
