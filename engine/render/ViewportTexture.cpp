#include "engine/render/ViewportTexture.h"

namespace engine {

ViewportTexture::ViewportTexture() : Texture(Image{}) {}

Image ViewportTexture::get_image() const {
    if (_readback) return _readback();
    return image();
}

void ViewportTexture::set_size_without_upload(Vector2i size) {
    if (image().get_size() != size) set_image_without_upload(Image(size.x, size.y));
}

}  // namespace engine
