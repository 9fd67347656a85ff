#pragma once
// The object pictures of the draw-order comparison scene: the three sheets read once
// into memory, and the 64-pixel blocks cut from them on first use, cached under
// "sheet:column:row" so every object of a block shares one texture. A sheet that is not
// packaged leaves its kinds without a picture.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Vector2i.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace game::render_compare {

class RenderCompareSheets {
public:
    RenderCompareSheets();

    // The block's picture; null when the sheet is missing or the block lies outside it.
    [[nodiscard]] std::shared_ptr<engine::Texture> block(int sheet, engine::Vector2i block);
    [[nodiscard]] static std::string block_key(int sheet, engine::Vector2i block);
    [[nodiscard]] std::size_t cached_blocks() const { return _blocks.size(); }
    // A sheet read as the scene reads its sheets; none when its file cannot be read.
    [[nodiscard]] static std::optional<engine::Image> read_sheet(int sheet);
    // Any packaged picture file, null when it cannot be read.
    [[nodiscard]] static std::optional<engine::Image> read_picture(const std::string& relative);

private:
    std::array<std::optional<engine::Image>, 3> _sheets;
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> _blocks;
};

}  // namespace game::render_compare
