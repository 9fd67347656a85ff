#pragma once
// The root view of a scene drawn for a pixel test: its size, an opaque clear colour and
// nearest sampling by default (pictures compare texel for texel).

#include "engine/core/Color.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Viewport.h"

namespace engine::testkit {

inline Viewport& picture_view(SceneTree& tree, Vector2i size, const Color& clear) {
    Viewport& view = *Viewport::of_tree(&tree);
    view.set_size(size);
    view.set_clear_color(clear);
    view.set_default_texture_filter(TextureFilter::NEAREST);
    return view;
}

}  // namespace engine::testkit
