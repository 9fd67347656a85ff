#pragma once
// Bakes the minimap overviews of the packaged maps into data/minimaps/<map>/: all maps, or
// the ones named after "--".

#include "tools/dev/dev_tool.h"

namespace tools {

class MinimapOverviewsTool : public DevTool {
public:
    static constexpr std::string_view NAME = "build_minimap_overviews";
    [[nodiscard]] int run(ToolRun& run) override;
};

}  // namespace tools
