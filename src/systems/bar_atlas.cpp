#include "src/systems/bar_atlas.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Paths.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "src/core/packaged_asset.h"

namespace game {

namespace {

// Every picture of the folder, by name; the pictures are a few dozen pixels each.
constexpr std::string_view PICTURES[] = {
    "HpBarEmpty.png",      "HpBarFull.png",       "PartyBarEmpty.png", "PartyBarFull.png",
    "NpcBarEmpty.png",     "NpcBarFull.png",      "EnemyBarEmpty.png", "EnemyBarFull.png",
    "WarningBarEmpty.png", "WarningBarFull.png",  "GhostBar.png",      "ShieldBar.png",
    "ManaBarEmpty.png",    "ManaBarFull.png",     "ManaBarCast.png",   "ProgressBarEmpty.png",
    "ProgressBarFull.png", "BadgePlayer.png",     "BadgeNpc.png",      "BadgeMonster.png",
    "BadgeMonsterAggressive.png", "BadgeBoss.png", "BadgeBossAggressive.png"};
constexpr int ATLAS_WIDTH = 64;
constexpr int GAP = 2;  // clear pixels between regions, so no neighbour bleeds in

struct Packed {
    std::filesystem::path root;
    std::shared_ptr<engine::Texture> atlas;
    std::map<std::string, engine::TextureRef, std::less<>> regions;
};

Packed pack() {
    Packed packed;
    packed.root = engine::Paths::data_root();
    struct Piece {
        std::string name;
        engine::Image image;
    };
    std::vector<Piece> pieces;
    for (std::string_view name : PICTURES) {
        std::shared_ptr<engine::Texture> loaded = PackagedAsset::load_texture(std::string(BarAtlas::FOLDER) + std::string(name));
        if (!loaded) continue;
        pieces.push_back({std::string(name), loaded->image().converted(engine::Image::Format::RGBA8)});
    }
    // A white block among them, so the displays' plain plates draw with their pictures.
    const std::size_t white = pieces.size();
    if (!pieces.empty()) {
        engine::Image block(engine::GpuPageTexture::WHITE_SPOT, engine::GpuPageTexture::WHITE_SPOT);
        block.fill(engine::Color(1, 1, 1, 1));
        pieces.push_back({"", std::move(block)});
    }
    // Shelves left to right, top to bottom.
    int x = 0, y = 0, shelf = 0, height = 0;
    std::vector<engine::Vector2i> at;
    for (const Piece& p : pieces) {
        const engine::Vector2i size = p.image.get_size();
        if (x > 0 && x + size.x > ATLAS_WIDTH) {
            x = 0;
            y += shelf + GAP;
            shelf = 0;
        }
        at.push_back({x, y});
        x += size.x + GAP;
        shelf = std::max(shelf, size.y);
        height = std::max(height, y + size.y);
    }
    if (pieces.empty()) return packed;
    engine::Image image(ATLAS_WIDTH, height);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        image.blit_rect(pieces[i].image, {{0, 0}, pieces[i].image.get_size()}, at[i]);
    // An atlas page kept on the GPU: its draws join the glyph and interface pages' in one draw.
    auto page = engine::GpuPageTexture::create(std::move(image));
    page->set_white_spot(at[white]);
    packed.atlas = page;
    for (std::size_t i = 0; i < white; ++i)
        packed.regions[pieces[i].name] = engine::AtlasTexture::create(
            packed.atlas, engine::Rect2(at[i].to_float(), pieces[i].image.get_size().to_float()));
    return packed;
}

}  // namespace

engine::TextureRef BarAtlas::get(std::string_view file) {
    static Packed packed;
    // Tests move the data root; another root's pictures are packed again.
    if (!packed.atlas || packed.root != engine::Paths::data_root()) packed = pack();
    auto it = packed.regions.find(file);
    return it == packed.regions.end() ? nullptr : it->second;
}

}  // namespace game
