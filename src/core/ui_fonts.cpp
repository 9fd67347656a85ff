#include "src/core/ui_fonts.h"

#include <filesystem>
#include <map>
#include <string>

#include "engine/io/Paths.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/text/FontLibrary.h"

namespace game {

std::shared_ptr<engine::Font> UiFonts::get(std::string_view name) {
    struct Loaded {
        std::filesystem::path root;
        std::unique_ptr<engine::ResourcePackSet> files;
        std::unique_ptr<engine::FontLibrary> library;
        std::map<std::string, std::shared_ptr<engine::Font>, std::less<>> fonts;
    };
    static Loaded loaded;
    // Tests move the data root; fonts of another root are not these.
    const std::filesystem::path root = engine::Paths::data_root();
    if (!loaded.library || loaded.root != root) {
        loaded.fonts.clear();
        loaded.library.reset();
        loaded.root = root;
        loaded.files = std::make_unique<engine::ResourcePackSet>(root);
        loaded.library = std::make_unique<engine::FontLibrary>(*loaded.files);
    }
    if (auto it = loaded.fonts.find(name); it != loaded.fonts.end()) return it->second;
    std::shared_ptr<engine::Font> font = loaded.library->font(name);
    loaded.fonts[std::string(name)] = font;
    return font;
}

}  // namespace game
