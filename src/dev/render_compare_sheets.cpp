/*
 * Loads the sheets up front and cuts a block into a texture when it is first asked for; a lookup
 * tries the cache, then the sheet, then the bounds, and gives null if the sheet or the bounds
 * fail.
 */
#include "src/dev/render_compare_sheets.h"

#include <cstdio>

#include "engine/io/Paths.h"
#include "src/dev/render_compare_rules.h"

namespace game::render_compare {

namespace {

using engine::Image;
using engine::Rect2i;

constexpr int B = RenderCompareRules::BLOCK;

}  // namespace

RenderCompareSheets::RenderCompareSheets() {
    // A sheet that fails to load stays empty here, and block() tests for that before it
    // dereferences the image.
    for (std::size_t i = 0; i < _sheets.size(); ++i) _sheets[i] = read_sheet(static_cast<int>(i));
}

std::optional<Image> RenderCompareSheets::read_picture(const std::string& relative) {
    const auto path = engine::Paths::data_path(relative);
    if (!path) return std::nullopt;
    auto image = Image::load(path->string());
    if (image && image->get_format() != Image::Format::RGBA8) image->convert(Image::Format::RGBA8);
    return image;
}

std::optional<Image> RenderCompareSheets::read_sheet(int sheet) {
    if (sheet < 0 || sheet >= static_cast<int>(RenderCompareRules::SHEETS.size())) return std::nullopt;
    return read_picture(std::string(RenderCompareRules::SHEETS[static_cast<std::size_t>(sheet)]));
}

std::string RenderCompareSheets::block_key(int sheet, engine::Vector2i block) {
    // Three ints of at most 11 characters, two colons and the terminator need 36 bytes, so 48 hold
    // any key.
    char key[48];
    std::snprintf(key, sizeof key, "%d:%d:%d", sheet, block.x, block.y);
    return key;
}

std::shared_ptr<engine::Texture> RenderCompareSheets::block(int sheet, engine::Vector2i block) {
    const std::string key = block_key(sheet, block);
    if (auto it = _blocks.find(key); it != _blocks.end()) return it->second;
    if (sheet < 0 || sheet >= static_cast<int>(_sheets.size()) || !_sheets[static_cast<std::size_t>(sheet)]) return nullptr;
    const Image& image = *_sheets[static_cast<std::size_t>(sheet)];
    const Rect2i rect{block.x * B, block.y * B, B, B};
    // The whole block must fit: with 64-pixel blocks, column 2 covers pixels 128 to 191 and needs
    // a sheet at least 192 wide.
    if (block.x < 0 || block.y < 0 || rect.position.x + B > image.get_width() || rect.position.y + B > image.get_height())
        return nullptr;
    auto texture = engine::Texture::create(image.get_region(rect));
    _blocks.emplace(key, texture);
    return texture;
}

}  // namespace game::render_compare
