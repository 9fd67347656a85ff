#pragma once
// Moves the master tileset's pictures onto baked atlas pages in two stages: `pages` packs
// the tileset and writes tilesets/atlas/page_N.png; `tileset` repoints the tileset at
// those pages, saves it and deletes the source pictures it no longer uses. The client then
// copies the pages at start instead of packing.

#include "tools/dev/dev_tool.h"

namespace tools {

class TilesetAtlasTool : public DevTool {
public:
    static constexpr std::string_view NAME = "bake_tileset_atlas";

    [[nodiscard]] int run(ToolRun& run) override;
};

}  // namespace tools
