#pragma once
// The atmosphere's two noise pictures (cloud and fog coverage, fog variation) are the same
// for every map and every run, and making them takes tens of milliseconds: they are made
// once a process on a thread of their own, started as soon as the game is on its way, so
// that the frame that builds the first fog does not make them. A caller that needs them
// before they are done waits for them: what is drawn is the same either way.

#include <memory>

#include "engine/render/Image.h"

namespace game {

class AtmosphereNoise {
public:
    struct Images {
        engine::Image coverage;   // 256 x 256, seamless
        engine::Image variation;  // 512 x 512, seamless
    };

    // Starts the making when it has not started yet; returns at once. Main thread.
    static void prepare();
    // Whether the pictures are done (false before prepare()).
    [[nodiscard]] static bool ready();
    // The pictures, waiting for them (and starting them) when needed. Main thread.
    [[nodiscard]] static std::shared_ptr<const Images> images();
    // The making itself, as the thread runs it.
    [[nodiscard]] static Images make();
};

}  // namespace game
