#pragma once
// The packaged art of the source tree as the data root, a tree with the log,
// and what a style box records when drawn, read back as plain shapes.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/Node2D.h"
#include "engine/ui/StyleBox.h"
#include "src/core/log.h"

namespace look_test {

using engine::Color;
using engine::Rect2;

// One recorded shape: its kind, where it lies (a polygon: its bounds) and its colours.
struct Shape {
    std::string kind;  // "rect", "gradient", "texture", "nine_patch"
    Rect2 rect;
    std::vector<Color> colors;
    Rect2 source;  // textures and nine-patches
    const engine::DrawCommand* command = nullptr;
};

inline Rect2 bounds(const std::vector<engine::Vector2>& points) {
    engine::Vector2 lo = points.front(), hi = points.front();
    for (const auto& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

inline std::vector<Shape> shapes_of(const engine::CanvasItem& item) {
    std::vector<Shape> out;
    for (const engine::DrawCommand& c : item.get_draw_commands()) {
        if (const auto* r = std::get_if<engine::CmdRect>(&c)) out.push_back({"rect", r->rect, {r->color}, {}, &c});
        else if (const auto* p = std::get_if<engine::CmdPolygon>(&c)) out.push_back({"gradient", bounds(p->points), p->colors, {}, &c});
        else if (const auto* t = std::get_if<engine::CmdTextureRectRegion>(&c))
            out.push_back({"texture", t->rect, {t->modulate}, t->src_rect, &c});
        else if (const auto* n = std::get_if<engine::CmdNinePatch>(&c)) out.push_back({"nine_patch", n->rect, {n->modulate}, n->source, &c});
        else out.push_back({"other", {}, {}, {}, &c});
    }
    return out;
}

inline std::vector<Shape> of_kind(const std::vector<Shape>& shapes, const std::string& kind) {
    std::vector<Shape> out;
    for (const Shape& s : shapes)
        if (s.kind == kind) out.push_back(s);
    return out;
}

class LookFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        log = tree.add_autoload_new<game::Log>("Log");
    }
    void TearDown() override {
        engine::Paths::set_data_root({});
        engine::TranslationServer::get().clear();
    }

    // What `style` records over `rect` (kept alive with the fixture).
    std::vector<Shape> draw(const engine::StyleBox& style, const Rect2& rect) {
        canvases.push_back(std::make_unique<engine::Node2D>("Canvas"));
        style.draw(*canvases.back(), rect);
        return shapes_of(*canvases.back());
    }

    engine::MessageCapture capture;
    engine::SceneTree tree;
    game::Log* log = nullptr;
    std::vector<std::unique_ptr<engine::Node2D>> canvases;
};

}  // namespace look_test
