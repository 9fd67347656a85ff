/*
 * Keeps one font library for the current data root and hands out its faces by name. Both public
 * functions go through loaded(), which rebuilds everything when the root has changed, so neither
 * can answer from an older root's library.
 */
#include "src/core/ui_fonts.h"

#include <filesystem>
#include <map>
#include <string>

#include "engine/io/Paths.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/text/FontLibrary.h"

namespace game {

namespace {

struct Loaded {
    std::filesystem::path root;
    std::unique_ptr<engine::ResourcePackSet> files;
    // Built on *files, so it is declared after it: members are destroyed in reverse order and the
    // library goes first.
    std::unique_ptr<engine::FontLibrary> library;
    std::map<std::string, std::shared_ptr<engine::Font>, std::less<>> fonts;
};

Loaded& loaded() {
    static Loaded fonts;
    // Tests move the data root; fonts of another root are not these.
    const std::filesystem::path root = engine::Paths::data_root();
    if (!fonts.library || fonts.root != root) {
        // Faces and library are dropped before files is replaced, since the old library was built
        // on the old files.
        fonts.fonts.clear();
        fonts.library.reset();
        fonts.root = root;
        fonts.files = std::make_unique<engine::ResourcePackSet>(root);
        fonts.library = std::make_unique<engine::FontLibrary>(*fonts.files);
    }
    return fonts;
}

}  // namespace

std::shared_ptr<engine::Font> UiFonts::get(std::string_view name) {
    Loaded& fonts = loaded();
    if (auto it = fonts.fonts.find(name); it != fonts.fonts.end()) return it->second;
    std::shared_ptr<engine::Font> font = fonts.library->font(name);
    // A null result is stored too, so an unreadable face is not tried again until the root
    // changes.
    fonts.fonts[std::string(name)] = font;
    return font;
}

std::shared_ptr<engine::TextCache> UiFonts::text_cache() { return loaded().library->cache(); }

}  // namespace game
