#include "tests/src/ui/hud/hud_test_kit.h"

#include <cstdio>

namespace {
using hud_test::HudFixture;

void dump(engine::Node* node, int depth) {
    if (auto* c = dynamic_cast<engine::Control*>(node)) {
        auto r = c->get_global_rect();
        std::printf("%*s%s %.0f,%.0f %.0fx%.0f vis=%d\n", depth * 2, "", c->get_name().c_str(), r.position.x, r.position.y,
                    r.size.x, r.size.y, c->is_visible());
    }
    for (const auto& child : node->children()) dump(child.get(), depth + 1);
}

TEST_F(HudFixture, DumpTree) {
    step(0.016, 3);
    dump(hud, 0);
}
}  // namespace
