#include "src/dev/render_compare_sheets.h"

#include <cstdio>

#include "engine/io/Paths.h"
#include "src/dev/render_compare_rules.h"

namespace game::render_compare {

namespace {

using engine::Color;
using engine::Image;
using engine::Rect2i;

constexpr int B = RenderCompareRules::BLOCK;
constexpr Color STONE{0.55f, 0.53f, 0.5f, 1.0f};
constexpr Color STONE_DARK{0.36f, 0.34f, 0.33f, 1.0f};
constexpr Color STONE_TOP{0.7f, 0.68f, 0.64f, 1.0f};
constexpr Color WOOD{0.45f, 0.29f, 0.15f, 1.0f};
constexpr Color WOOD_DARK{0.28f, 0.17f, 0.08f, 1.0f};
constexpr Color DOORWAY{0.08f, 0.06f, 0.05f, 1.0f};

// A wall segment inside one block: its face on the bottom cell, its top above.
void wall(Image& sheet, engine::Vector2i block, Rect2i face) {
    const engine::Vector2i at{block.x * B, block.y * B};
    const Rect2i rect{at.x + face.position.x, at.y + face.position.y, face.size.x, face.size.y};
    sheet.fill_rect(rect, STONE);
    sheet.fill_rect({rect.position.x, rect.position.y, rect.size.x, 6}, STONE_TOP);
    for (int y = rect.position.y + 10; y < rect.position.y + rect.size.y; y += 10)
        sheet.fill_rect({rect.position.x, y, rect.size.x, 1}, STONE_DARK);
    sheet.fill_rect({rect.position.x, rect.position.y + rect.size.y - 2, rect.size.x, 2}, STONE_DARK);
}

// Walls and doors: each picture's bottom-right 32 x 32 cell is the cell it stands on.
Image paint_walls() {
    Image sheet(4 * B, 2 * B);
    wall(sheet, {0, 1}, {32, 8, 32, 56});   // east-west run
    wall(sheet, {1, 0}, {40, 0, 16, 64});   // north-south run
    wall(sheet, {0, 0}, {36, 8, 24, 56});   // end cap
    wall(sheet, {1, 1}, {32, 8, 32, 56});   // corner
    sheet.fill_rect({B + 32, B + 8, 6, 56}, STONE_DARK);
    wall(sheet, {2, 0}, {32, 8, 32, 56});   // shut door in a wall
    sheet.fill_rect({2 * B + 38, 24, 20, 40}, WOOD);
    sheet.fill_rect({2 * B + 38, 24, 20, 2}, WOOD_DARK);
    sheet.fill_rect({2 * B + 52, 44, 3, 3}, STONE_TOP);
    wall(sheet, {3, 0}, {32, 8, 32, 56});   // open door: a dark gap, the leaf turned aside
    sheet.fill_rect({3 * B + 38, 24, 20, 40}, DOORWAY);
    sheet.fill_rect({3 * B + 34, 24, 4, 40}, WOOD);
    return sheet;
}

Image paint_fire() {
    Image sheet(B, B);
    for (int i = 0; i < 5; ++i) {
        sheet.fill_rect({14 + i * 2, 40 - i, 36 - i * 4, 4}, i % 2 ? WOOD : WOOD_DARK);
    }
    sheet.fill_rect({22, 26, 20, 14}, {0.95f, 0.45f, 0.1f, 1.0f});
    sheet.fill_rect({26, 18, 12, 10}, {1.0f, 0.7f, 0.2f, 1.0f});
    sheet.fill_rect({29, 14, 6, 6}, {1.0f, 0.92f, 0.55f, 1.0f});
    return sheet;
}

}  // namespace

RenderCompareSheets::RenderCompareSheets() {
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
    switch (sheet) {
        case 0: return paint_walls();
        case 1: {
            auto trees = read_picture(std::string(RenderCompareRules::SHEETS[1]));
            // Packaged trees are 128 pixels a picture: halved, one tree fills one block.
            if (trees) trees->resize(trees->get_width() / 2, trees->get_height() / 2, Image::Interpolation::NEAREST);
            return trees;
        }
        case 2: return paint_fire();
        default: return std::nullopt;
    }
}

std::string RenderCompareSheets::block_key(int sheet, engine::Vector2i block) {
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
    if (block.x < 0 || block.y < 0 || rect.position.x + B > image.get_width() || rect.position.y + B > image.get_height())
        return nullptr;
    auto texture = engine::Texture::create(image.get_region(rect));
    _blocks.emplace(key, texture);
    return texture;
}

}  // namespace game::render_compare
