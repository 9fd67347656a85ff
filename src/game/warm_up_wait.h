#pragma once
// How long an entry holds its next step for the renderer's warm-up: a first world frame that
// met a look the warm-up has not drawn yet would finish it then, and stall for as long.

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"

namespace game {

class WarmUpWait {
public:
    static constexpr double MOST_S = 10.0;  // real seconds, then the entry goes on anyway

    void restart() { _waited_s = 0.0; }
    // True while the entry should wait another frame (`delta` seconds).
    bool still(engine::SceneTree* tree, double delta) {
        const engine::Viewport* view = tree ? engine::Viewport::of_tree(tree) : nullptr;
        if (!view || view->get_render_info().warm_up_left == 0 || _waited_s >= MOST_S) return false;
        _waited_s += delta;
        return true;
    }

private:
    double _waited_s = 0.0;
};

}  // namespace game
