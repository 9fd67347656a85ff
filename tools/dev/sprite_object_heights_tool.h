#pragma once
// Writes the height map the client would derive at run time for every standing map object
// without an authored height layer: "<id>_height.png", grey and alpha, the whole frame strip.

#include "tools/dev/dev_tool.h"

namespace game {
class SpriteObjectDB;
class SpriteObjectPictures;
}  // namespace game

namespace tools {

class SpriteObjectHeightsTool : public DevTool {
public:
    static constexpr std::string_view NAME = "generate_sprite_object_heights";

    [[nodiscard]] int run(ToolRun& run) override;
    // The body on a given catalog and its pictures; the count written, or -1 after a failure line.
    [[nodiscard]] static int write_heights(game::SpriteObjectDB& db, game::SpriteObjectPictures& pictures,
                                           const std::string& folder, ToolRun& run);
};

}  // namespace tools
