#include "engine/render/Texture.h"

#include <cmath>

#include "engine/render/AtlasTexture.h"

namespace engine {

Texture::Texture(Image image) : _image(std::move(image)) {}

Texture::~Texture() {
    if (_gl_id == 0) return;
    if (auto releaser = _releaser.lock()) releaser->release_texture(_gl_id, static_cast<std::size_t>(_gl_size.x) * _gl_size.y * 4);
}

std::shared_ptr<Texture> Texture::create(Image image) { return std::make_shared<Texture>(std::move(image)); }

std::shared_ptr<Texture> Texture::load(const std::string& path, std::string* error) {
    auto image = Image::load(path, error);
    if (!image) return nullptr;
    return create(std::move(*image));
}

void Texture::update(Image image) {
    _image = std::move(image);
    _needs_full_upload = true;
    _dirty_rect = {0, 0, _image.get_width(), _image.get_height()};
    ++_version;
}

void Texture::update_region(const Image& src, Vector2i at) {
    const Rect2i target = Rect2i{at, src.get_size()}.intersection({0, 0, _image.get_width(), _image.get_height()});
    if (!target.has_area()) return;
    _image.blit_rect(src, {0, 0, src.get_width(), src.get_height()}, at);
    _dirty_rect = _dirty_rect.merge(target);
    ++_version;
}

void Texture::set_gpu_copy(std::uint32_t gl_id, Vector2i size, std::weak_ptr<GpuTextureReleaser> releaser) const {
    _gl_id = gl_id;
    _gl_size = size;
    _releaser = std::move(releaser);
}

void Texture::mark_uploaded() const {
    _needs_full_upload = false;
    _dirty_rect = {};
}

Rect2 AtlasTexture::get_source_region() const {
    if (!_atlas) return {};
    // A region of an atlas that is itself a region: offset into the parent's region.
    const Rect2 parent = _atlas->get_source_region();
    return {parent.position + _region.position, _region.size};
}

Image AtlasTexture::get_image() const {
    const Vector2 size = get_size();
    Image out(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    const Texture* source = get_source();
    if (!source) return out;
    const Rect2 r = get_source_region();
    const Rect2i ri{static_cast<int>(std::lround(r.position.x)), static_cast<int>(std::lround(r.position.y)),
                    static_cast<int>(std::lround(r.size.x)), static_cast<int>(std::lround(r.size.y))};
    out.blit_rect(source->image().converted(Image::Format::RGBA8), ri,
                  {static_cast<int>(std::lround(_margin.position.x)), static_cast<int>(std::lround(_margin.position.y))});
    return out;
}

}  // namespace engine
