/*
 * Loops over the catalog's object ids, derives a height strip from each qualifying object's art
 * and saves it as a numbered PNG. run resolves the output folder and the running catalog before
 * write_heights touches any object. The returned count doubles as the error channel, since a
 * negative value means that the failure line is already printed.
 */
#include "tools/dev/sprite_object_heights_tool.h"

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/SceneTree.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_heights.h"
#include "src/world/sprite_object_pictures.h"
#include "tools/dev/map_names.h"

namespace tools {

namespace {
constexpr std::string_view TAG = "GENERATE_SPRITE_OBJECT_HEIGHTS";
}

int SpriteObjectHeightsTool::write_heights(game::SpriteObjectDB& db, game::SpriteObjectPictures& pictures,
                                           const std::string& folder, ToolRun& run) {
    int written = 0;
    for (const std::int32_t id : db.ids()) {
        // An existing height layer wins, so nothing is derived over authored work.
        if (db.lies_on_ground(id) || pictures.has_layer(id, "height")) continue;
        const std::optional<engine::Image> art = pictures.layer_image(id, "art");
        // Objects without usable art are passed over and not counted.
        if (!art || art->is_empty()) continue;
        const engine::Image strip =
            game::SpriteObjectHeights::derive_strip(*art, db.frame_count(id), db.stands(id)).converted(engine::Image::Format::LA8);
        const std::string path = (std::filesystem::path(folder) / (std::to_string(id) + "_height.png")).string();
        if (!strip.save_png(path)) {
            run.fail(TAG, "cannot write " + path);
            // Stops at the first failed write; strips saved before it stay in the folder.
            return -1;
        }
        ++written;
    }
    return written;
}

int SpriteObjectHeightsTool::run(ToolRun& run) {
    std::string why;
    const std::optional<std::filesystem::path> folder =
        run.args.size() == 1 ? make_output_folder(run.args[0], &why) : std::nullopt;
    if (!folder) {
        // The reason is appended only when the folder was refused; a wrong argument count leaves
        // it empty.
        run.err(std::string(NAME) + " -- <out dir>" + (why.empty() ? "" : ": " + why));
        return TOOL_USAGE;
    }
    auto* db = dynamic_cast<game::SpriteObjectDB*>(run.tree.get_autoload(game::SpriteObjectDB::NODE_NAME));
    if (!db) return run.fail(TAG, "no map-object catalog is running");
    const int written = write_heights(*db, game::SpriteObjectPictures::of(*db), folder->string(), run);
    if (written < 0) return TOOL_FAILED;
    run.out("height maps written: " + std::to_string(written));
    return TOOL_DONE;
}

}  // namespace tools
