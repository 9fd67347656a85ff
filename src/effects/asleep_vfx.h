#pragma once
// The sign over a character that plays dead: a small drifting "z" drawn above
// its body picture. attach adds it once as the child "AsleepVFX"; detach frees it.

#include <string_view>

namespace engine {
class Node2D;
class CanvasItem;
}  // namespace engine

namespace game {

class AsleepVFX {
public:
    static constexpr std::string_view NODE_NAME = "AsleepVFX";

    static void attach(engine::Node2D& entity, engine::CanvasItem* body);
    static void detach(engine::Node2D& entity);
    [[nodiscard]] static bool is_attached(const engine::Node2D& entity);
};

}  // namespace game
