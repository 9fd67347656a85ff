/*
 * Keeps a picture in memory along with a record of what its GPU copy still lacks. Changes to the
 * image bump the version and mark a dirty rectangle without touching GL. The const calls
 * set_gpu_copy and mark_uploaded then record an upload, and the destructor hands the id back
 * through the releaser.
 */
#include "engine/render/Texture.h"

#include "engine/render/GpuTextureReleaser.h"

namespace engine {

// The size is read from _image, not from the moved-from parameter, so _image must stay declared
// before _size.
Texture::Texture(Image image) : _image(std::move(image)), _size(_image.get_size()) {}

Texture::~Texture() {
    if (_gl_id == 0) return;
    // When the releaser is already gone, the id is dropped without any call.
    if (auto releaser = _releaser.lock()) releaser->release_texture(_gl_id, gl_bytes());
}

std::shared_ptr<Texture> Texture::create(Image image) { return std::make_shared<Texture>(std::move(image)); }

std::shared_ptr<Texture> Texture::load(const std::string& path, std::string* error) {
    auto image = Image::load(path, error);
    if (!image) return nullptr;
    return create(std::move(*image));
}

void Texture::update(Image image) {
    _image = std::move(image);
    _size = _image.get_size();
    _needs_full_upload = true;
    _dirty_rect = {0, 0, _image.get_width(), _image.get_height()};
    ++_version;
}

void Texture::update_region(const Image& src, Vector2i at) {
    // A 4x4 source at (6, 6) in an 8x8 picture marks only (6, 6, 2, 2); one wholly outside returns
    // with the version unchanged.
    const Rect2i target = Rect2i{at, src.get_size()}.intersection({0, 0, _image.get_width(), _image.get_height()});
    if (!target.has_area()) return;
    _image.blit_rect(src, {0, 0, src.get_width(), src.get_height()}, at);
    _dirty_rect = _dirty_rect.merge(target);
    ++_version;
}

void Texture::set_gpu_copy(std::uint32_t gl_id, Vector2i size, std::weak_ptr<GpuTextureReleaser> releaser,
                           int bytes_per_pixel) const {
    _gl_id = gl_id;
    _gl_size = size;
    _gl_bytes_per_pixel = static_cast<std::uint8_t>(bytes_per_pixel);
    // The address has to be taken before the weak pointer is moved from on the next line.
    _made_by = releaser.lock().get();
    _releaser = std::move(releaser);
}

bool Texture::gpu_copy_made_by(const GpuTextureReleaser* releaser) const {
    // A gone renderer's address can be taken by the next one: it must also still live.
    return _gl_id != 0 && _made_by == releaser && !_releaser.expired();
}

void Texture::mark_uploaded() const {
    _needs_full_upload = false;
    _dirty_rect = {};
}

}  // namespace engine
