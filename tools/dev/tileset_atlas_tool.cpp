/*
 * Loads the master tileset for one of two commands and moves its atlas pictures onto page images.
 * With `pages` it packs the tileset, clears old page files from the output folder and writes the
 * new ones. With `tileset` it reads those files back in index order, has the atlas code install
 * them, rewrites the texture paths of the repointed sources, saves the tileset and deletes
 * pictures no source names any more. `pages` has to run first, because the second command takes
 * its pages from disk. Both report through one Stage object, whose return value becomes the tool's
 * status.
 */
#include "tools/dev/tileset_atlas_tool.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "engine/tile/TileSetDescription.h"
#include "src/world/texture_atlas.h"
#include "src/world/tileset_utils.h"
#include "tools/dev/map_names.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view TAG = "BAKE_TILESET_ATLAS";
// Pages looked for at most; far more than a 4096-pixel-page packing of any tileset gives.
constexpr int MAX_PAGES = 256;

std::string page_name(int index) { return "page_" + std::to_string(index) + ".png"; }
// "page_<number>.png", the names this tool writes; nothing else in the folder is touched.
bool is_page_name(const std::string& name) {
    constexpr std::string_view head = "page_", tail = ".png";
    // The size test demands at least one character between head and tail: "page_.png" is 5 + 4 = 9
    // characters and is refused here, since the digit loop would run zero times and accept it.
    // "page_0.png" passes.
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
    for (std::size_t i = head.size(); i < name.size() - tail.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}
// Relative to the data root. install_pages uses this one string both to find the file and as the
// texture path saved in the tileset.
std::string page_path(int index) { return std::string(game::TextureAtlas::BAKED_DIR) + "/" + page_name(index); }

// The picture paths the tileset's atlas sources read, each once.
std::set<std::string> picture_paths(const engine::TileSet& tile_set) {
    std::set<std::string> out;
    for (int i = 0; i < tile_set.get_source_count(); ++i) {
        const engine::TileSetAtlasSource* source = tile_set.get_atlas_source(tile_set.get_source_id(i));
        // A source without an atlas, a texture or a path adds nothing, so an empty path never
        // reaches the deletions in install_pages.
        if (source && source->get_texture() && !source->get_texture_path().empty())
            out.insert(source->get_texture_path());
    }
    return out;
}

// Deletes a packaged file only when it is a regular file that resolves under tilesets/ or
// assets/ of the data root: a path in the tileset never removes anything else.
void remove_packaged(const fs::path& root, const std::string& relative) {
    std::error_code ec;
    const std::optional<fs::path> joined = engine::Paths::join(root, relative);
    // symlink_status looks at the entry itself, so a symbolic link does not count as a regular
    // file and stays. A path that does not exist also ends here, as for a picture with no
    // `.import` file beside it.
    if (!joined || !fs::is_regular_file(fs::symlink_status(*joined, ec))) return;
    // Resolves ".." and linked parent folders, so the test below compares where the file really
    // lies and not how its path is spelt.
    const fs::path real = fs::weakly_canonical(*joined, ec);
    if (ec) return;
    for (const char* allowed : {"tilesets", "assets"}) {
        const fs::path base = fs::weakly_canonical(root / allowed, ec);
        if (ec) continue;
        // With base /d/assets, /d/assets/a.png gives "a.png" and is accepted; /d/other/a.png gives
        // "../other/a.png", whose first part is "..", and is passed over.
        const fs::path rel = real.lexically_relative(base);
        if (!rel.empty() && *rel.begin() != "..") {
            fs::remove(*joined, ec);
            return;
        }
    }
}

// Holds the ToolRun by reference, so a Stage must not outlive it. `fail` and `done` write their
// line and return the matching status, which lets a caller end with a single return statement.
class Stage {
public:
    Stage(ToolRun& run, std::string name) : _run(run), _name(std::move(name)) {}

    int fail(const std::string& reason) const {
        _run.err(std::string(TAG) + " " + _name + " failed: " + reason);
        return TOOL_FAILED;
    }
    int done() const {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - _started).count();
        _run.out(std::string(TAG) + " " + _name + " elapsed_ms=" + std::to_string(ms));
        return TOOL_DONE;
    }
    void out(const std::string& line) const { _run.out(std::string(TAG) + " " + line); }

private:
    ToolRun& _run;
    std::string _name;
    // Set when the object is built, so elapsed_ms includes loading the tileset.
    std::chrono::steady_clock::time_point _started = std::chrono::steady_clock::now();
};

std::shared_ptr<engine::TileSet> load_fresh(const fs::path& root) {
    return engine::TileSetDescription::load(root / game::TilesetUtils::MASTER_TILESET_FILE);
}

int bake_pages(const Stage& stage, const fs::path& root) {
    const std::shared_ptr<engine::TileSet> tile_set = load_fresh(root);
    if (!tile_set) return stage.fail("cannot load " + std::string(game::TilesetUtils::MASTER_TILESET_PATH));
    // Packing comes before the folder is touched: a tileset that packs to nothing leaves the
    // earlier pages in place.
    const std::vector<engine::Image> pages = game::TextureAtlas::bake_pages(tile_set.get());
    if (pages.empty()) return stage.fail("the tileset packs to no pages");
    const std::optional<fs::path> folder = confined(root, std::string(game::TextureAtlas::BAKED_DIR));
    if (!folder || engine::Files::make_dirs(*folder))
        return stage.fail("cannot write " + std::string(game::TextureAtlas::BAKED_DIR));
    // Pages of an earlier, larger packing would make the next stage refuse the set.
    for (const std::string& name : engine::Files::list_dir(*folder))
        if (is_page_name(name)) (void)engine::Files::remove(*folder / name);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const fs::path file = *folder / page_name(static_cast<int>(i));
        if (const std::error_code ec = engine::Files::write_atomic(file, pages[i].save_png_to_memory()))
            return stage.fail("cannot write " + file.string() + " (" + ec.message() + ")");
        // Packaged data, read by every user: not the private mode of the atomic writer.
        std::error_code ec;
        // Read and write for the owner, read for everyone else (0644). An error here is ignored
        // and the page still counts as written.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ec);
    }
    stage.out("pages=" + std::to_string(pages.size()));
    return stage.done();
}

// The order of steps matters: old paths are collected before the install, paths are rewritten
// after it, and files are deleted only once the save has succeeded, so a failed save removes
// nothing.
int install_pages(const Stage& stage, const fs::path& root) {
    const std::shared_ptr<engine::TileSet> tile_set = load_fresh(root);
    if (!tile_set) return stage.fail("cannot load " + std::string(game::TilesetUtils::MASTER_TILESET_PATH));
    std::vector<std::shared_ptr<engine::Texture>> pages;
    std::map<const engine::Texture2D*, std::string> page_paths;
    // Takes an unbroken run of pages from 0: with page_0, page_1 and page_3 on disk it stops at 2
    // and passes on two pages. The position in the vector is the page number.
    for (int i = 0; i < MAX_PAGES; ++i) {
        const fs::path file = root / page_path(i);
        if (!fs::is_regular_file(file)) break;
        std::optional<engine::Image> picture = engine::Image::load(file.string());
        if (!picture) break;
        pages.push_back(engine::Texture::create(std::move(*picture)));
        // Keyed by texture object: after the install, a source counts as repointed when it holds
        // one of these pointers. `pages` keeps the textures alive for that lookup.
        page_paths[pages.back().get()] = page_path(i);
    }
    const std::set<std::string> before = picture_paths(*tile_set);
    if (!game::TextureAtlas::install_baked_pages(tile_set.get(), pages))
        return stage.fail("the " + std::to_string(pages.size()) +
                          " imported pages are not what the tileset packs to — was `pages` run on this checkout, "
                          "and imported?");
    // A repointed source now reads its page: the saved tileset names the page's file.
    for (int i = 0; i < tile_set->get_source_count(); ++i) {
        engine::TileSetAtlasSource* source = tile_set->get_atlas_source(tile_set->get_source_id(i));
        if (!source) continue;
        const auto page = page_paths.find(source->get_texture().get());
        if (page != page_paths.end()) source->set_texture_path(page->second);
    }
    std::string why;
    if (!engine::TileSetDescription::save(*tile_set, root / game::TilesetUtils::MASTER_TILESET_FILE, &why))
        return stage.fail("cannot save the tileset (" + why + ")");
    const std::set<std::string> after = picture_paths(*tile_set);
    int moved = 0;
    // A path that even one source still reads stays. `moved` counts paths dropped from the
    // tileset, including those whose file remove_packaged left alone.
    for (const std::string& path : before) {
        if (after.contains(path)) continue;
        remove_packaged(root, path);
        remove_packaged(root, path + ".import");
        ++moved;
    }
    // Distinct paths now read, less the pages: 12 paths with 3 pages give kept=9.
    const int kept = static_cast<int>(after.size()) - static_cast<int>(pages.size());
    stage.out("pages=" + std::to_string(pages.size()) + " pictures_moved=" + std::to_string(moved) +
              " kept=" + std::to_string(kept));
    return stage.done();
}

}  // namespace

int TilesetAtlasTool::run(ToolRun& run) {
    // Built before the arguments are checked, so a usage error is reported in the same form as
    // other failures.
    const Stage stage(run, run.args.size() == 1 ? run.args[0] : "");
    if (run.args.size() != 1 || (run.args[0] != "pages" && run.args[0] != "tileset"))
        return stage.fail("usage: -- pages | -- tileset");
    const fs::path root = engine::Paths::data_root();
    return run.args[0] == "pages" ? bake_pages(stage, root) : install_pages(stage, root);
}

}  // namespace tools
