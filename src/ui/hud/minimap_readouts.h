#pragma once
// The HUD's minimap corner until the minimap window comes: the frame rate and ping
// readouts, the current map's name and the floor the character stands on.

#include <string>

#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "src/systems/minimap_links.h"

namespace game {

class MinimapReadouts : public engine::Control, public MinimapLinks {
public:
    MinimapReadouts();

    void update_floor(int floor_z) override;
    void refresh_map() override { ++_refreshes; }
    void set_map_name(const std::string& text) override;

    [[nodiscard]] int shown_floor() const { return _floor; }
    [[nodiscard]] int refreshes() const { return _refreshes; }
    [[nodiscard]] std::string map_name() const;

private:
    engine::Label* _map_label = nullptr;
    int _floor = 0;
    int _refreshes = 0;
};

}  // namespace game
