#pragma once
// The watching overlay's view of the running game scene, looked up in the overlay's tree
// at every call (the scene's root, its entity registries and world overlay, the HUD), so
// nothing it holds outlives the scene.

#include "src/ui/overlays/watch_scene.h"

namespace engine {
class Node;
}

namespace game {

class WatchGameScene : public WatchScene {
public:
    explicit WatchGameScene(const engine::Node& overlay) : _overlay(overlay) {}

    [[nodiscard]] LocalPlayer* own_character() const override;
    [[nodiscard]] engine::Node2D* camera() const override;
    [[nodiscard]] Entity* character(bool npc, std::int64_t id) const override;
    void set_overhead_visible(Entity* entity, bool visible) override;
    void show_watched_hotbar(const engine::Value& slots) override;
    void restore_own_hotbar() override;
    void stream_around(engine::Vector2i cell, int floor) override;

private:
    const engine::Node& _overlay;
};

}  // namespace game
