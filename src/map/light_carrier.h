#pragma once
// A node whose light follows the time of day: the day and night cycle calls it
// every frame with 1.0 in full day up to 1.5 in full night.

namespace game {

class LightCarrier {
public:
    virtual ~LightCarrier() = default;
    virtual void update_light_energy(double multiplier) = 0;
};

}  // namespace game
