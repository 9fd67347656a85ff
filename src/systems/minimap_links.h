#pragma once
// What the map follower needs of the HUD's minimap: the floor it shows, forgetting
// the old map's picture on a map change, and the map's name on its label.

#include <string>

namespace game {

class MinimapLinks {
public:
    // Shows this floor unless the player picked one by hand.
    virtual void update_floor(int floor_z) = 0;
    virtual void refresh_map() = 0;
    virtual void set_map_name(const std::string& text) = 0;

protected:
    ~MinimapLinks() = default;
};

}  // namespace game
