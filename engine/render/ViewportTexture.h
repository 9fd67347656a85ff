#pragma once
// The picture of a view. Rendered views keep a GPU texture the renderer draws
// into; get_image() reads it back (an empty picture of the view's size until drawn).
// No pixels are kept in memory for it, only its size.

#include <functional>

#include "engine/core/Vector2i.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

class ViewportTexture : public Texture {
public:
    ViewportTexture();
    [[nodiscard]] bool is_render_target() const override { return true; }
    [[nodiscard]] Image get_image() const override;
    // Set by the renderer once the view has been drawn; read-back runs on demand.
    void set_readback(std::function<Image()> readback) { _readback = std::move(readback); }
    void set_size_without_upload(Vector2i size);
    // The renderer drew the view again: a picture showing this one may have changed.
    void mark_redrawn() { note_drawn(); }

private:
    std::function<Image()> _readback;
};

}  // namespace engine
