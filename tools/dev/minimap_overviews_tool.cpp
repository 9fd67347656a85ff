/*
 * Bakes an overview for each authored map, or only for the maps named in the arguments, and turns
 * the outcome into one summary line and an exit code. run lists the map folders and refuses an
 * unknown name before any baking starts. It then hands one MinimapBaker the shared tileset and the
 * object catalog and calls bake map by map. Errors from here and from the baker meet in one flag,
 * so a failing map does not stop the ones after it.
 */
#include "tools/dev/minimap_overviews_tool.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/tile/TileSet.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"
#include "src/world/tileset_utils.h"
#include "tools/dev/map_names.h"
#include "tools/dev/minimap_baker.h"

namespace tools {

namespace fs = std::filesystem;

int MinimapOverviewsTool::run(ToolRun& run) {
    const auto started = std::chrono::steady_clock::now();
    const fs::path root = engine::Paths::data_root();
    std::vector<std::string> maps;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(root / "data" / "maps", ec))
        if (item.is_directory(ec) && is_map_id(item.path().filename().string())) maps.push_back(item.path().filename().string());
    // The binary search below needs sorted names, and the order of a directory iterator is
    // unspecified, so this also fixes the baking order.
    std::sort(maps.begin(), maps.end());
    for (const std::string& wanted : run.args)
        if (!std::binary_search(maps.begin(), maps.end(), wanted)) {
            run.err("Unknown authored map: " + wanted);
            return TOOL_USAGE;
        }
    bool ok = true;
    // Clears the flag as well as printing; the baker gets a copy that still refers to this ok, so
    // its errors count too.
    auto error = [&](std::string_view line) {
        ok = false;
        run.err(line);
    };
    const std::string tileset_path(game::TilesetUtils::MASTER_TILESET_PATH);
    const std::shared_ptr<engine::TileSet> tiles = game::TilesetUtils::get_master_tileset();
    auto* db = dynamic_cast<game::SpriteObjectDB*>(run.tree.get_autoload(game::SpriteObjectDB::NODE_NAME));
    if (!db) error("The map-object catalog (SpriteObjectDB) is missing: map objects are left out");
    if (!tiles || tiles->get_tile_size() != engine::Vector2i{32, 32}) error("Cannot load the master tileset " + tileset_path);
    MinimapBaker baker(tiles, tileset_path, db, db ? &game::SpriteObjectPictures::of(*db) : nullptr,
                       {run.out, run.err, error});
    int baked = 0;
    for (const std::string& map : maps) {
        // Walks the sorted list rather than the arguments, so a name given twice is baked once.
        if (!run.args.empty() && std::find(run.args.begin(), run.args.end(), map) == run.args.end()) continue;
        if (!tiles) continue;  // a map without its tileset keeps the overview it had
        const std::string prefix = "data/minimaps/" + map;
        const auto out = confined(root, prefix);
        if (!out) {
            error("Cannot create overview directory: " + prefix);
            continue;
        }
        if (baker.bake(map, (root / "data" / "maps" / map).string(), out->string(), prefix)) ++baked;
        else ok = false;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    run.out("MINIMAP_OVERVIEWS maps=" + std::to_string(baked) + " missing_tiles=" + std::to_string(baker.missing_count()) +
            " elapsed_ms=" + std::to_string(elapsed) + " success=" + (ok ? "true" : "false"));
    return ok ? TOOL_DONE : TOOL_FAILED;
}

}  // namespace tools
