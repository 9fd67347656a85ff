#include "src/core/ui_texture.h"

#include <map>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "src/core/packaged_asset.h"
#include "src/core/ui_picture_page.h"

namespace game {

engine::TextureRef UiTexture::get(std::string_view relative) {
    // Held weakly: a picture nobody uses any more is read again when asked for.
    static std::map<std::string, std::weak_ptr<const engine::Texture2D>, std::less<>> cache;
    auto it = cache.find(relative);
    if (it != cache.end())
        if (engine::TextureRef held = it->second.lock()) return held;
    const std::shared_ptr<engine::Texture> own = PackagedAsset::load_texture(relative);
    if (!own) return nullptr;
    // Small pictures share one page (the page remembers where each went, so one read again
    // lands where it was).
    static UiPicturePage page;
    engine::TextureRef texture = page.region(relative, own->image());
    if (!texture) texture = own;
    cache[std::string(relative)] = texture;
    return texture;
}

}  // namespace game
