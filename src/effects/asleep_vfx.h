#pragma once
// The sign over a character that plays dead: a small "z" rising and fading above
// its body picture in a loop. attach adds it once as the child "AsleepVFX"; detach
// frees it.

#include <string_view>

#include "engine/render/Node2D.h"

namespace game {

class AsleepVFX : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "AsleepVFX";
    static constexpr double LOOP_S = 1.5;

    AsleepVFX();

    static void attach(engine::Node2D& entity, engine::CanvasItem* body);
    static void detach(engine::Node2D& entity);
    [[nodiscard]] static bool is_attached(const engine::Node2D& entity);

    void _process(double delta) override;
    void _draw() override;

private:
    double _time = 0.0;
};

}  // namespace game
