/*
 * Gives a view's picture a size without pixels, and reads the pixels back through a callback once
 * one is set.
 */
#include "engine/render/ViewportTexture.h"

namespace engine {

ViewportTexture::ViewportTexture() : Texture(Image{}) {}

Image ViewportTexture::get_image() const {
    if (_readback) return _readback();
    return Image(get_sizei().x, get_sizei().y);
}

void ViewportTexture::set_size_without_upload(Vector2i size) {
    // Setting the same size again leaves the version alone.
    if (get_sizei() != size) set_size_without_pixels(size);
}

}  // namespace engine
