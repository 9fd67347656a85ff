#include "src/core/ui_texture.h"

#include <map>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "src/core/packaged_asset.h"
#include "src/core/ui_picture_page.h"

namespace game {
namespace {

// Small pictures share one page (the page remembers where each went, so one read again
// lands where it was).
UiPicturePage& shared_page() {
    static UiPicturePage page;
    return page;
}

}  // namespace

engine::TextureRef UiTexture::get(std::string_view relative) {
    // Held weakly: a picture nobody uses any more is read again when asked for.
    static std::map<std::string, std::weak_ptr<const engine::Texture2D>, std::less<>> cache;
    auto it = cache.find(relative);
    if (it != cache.end())
        if (engine::TextureRef held = it->second.lock()) return held;
    const std::shared_ptr<engine::Texture> own = PackagedAsset::load_texture(relative);
    if (!own) return nullptr;
    engine::TextureRef texture = shared_page().region(relative, own->image());
    if (!texture) texture = own;
    cache[std::string(relative)] = texture;
    return texture;
}

engine::TextureRef UiTexture::made(std::string_view key, const engine::Image& picture) {
    if (engine::TextureRef texture = on_page(key, picture)) return texture;
    return engine::Texture::create(picture);
}

engine::TextureRef UiTexture::on_page(std::string_view key, const engine::Image& picture) {
    // Made pictures are keyed apart from paths below the data root.
    return shared_page().region("made:" + std::string(key), picture);
}

}  // namespace game
