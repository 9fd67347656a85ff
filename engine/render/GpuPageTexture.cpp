/*
 * Holds a picture in one of three states: pixels in memory, blank in memory (the fill plus waiting
 * patches), or on the GPU (a readback function plus waiting patches). put() writes straight into
 * the pixels in the first state and queues a patch in the others; composed() rebuilds the full
 * picture from a base, the fill and the patches. A renderer moves it between states with
 * take_patches(), hand_to_gpu() and take_back(). put() and clear() set the size again though it
 * stays the same, to make a new version.
 */
#include "engine/render/GpuPageTexture.h"

#include <algorithm>

namespace engine {

GpuPageTexture::GpuPageTexture(Image image, Color fill) : Texture(Image{}), _fill(fill) { replace(std::move(image)); }

void GpuPageTexture::replace(Image image) {
    _white_at = {-1, -1};  // a whole new picture has no block of ours
    if (image.get_format() == Image::Format::L8) image.convert(Image::Format::LA8);
    _format = image.get_format();
    set_size_without_pixels(image.get_size());
    take_back(std::move(image));
}

std::shared_ptr<GpuPageTexture> GpuPageTexture::create(Image image, Color fill) {
    return std::make_shared<GpuPageTexture>(std::move(image), fill);
}

std::shared_ptr<GpuPageTexture> GpuPageTexture::create_blank(Vector2i size, Image::Format format, Color fill) {
    auto page = std::make_shared<GpuPageTexture>(Image{}, fill);
    page->set_size_without_pixels({std::max(size.x, 0), std::max(size.y, 0)});
    page->clear(format);
    return page;
}

void GpuPageTexture::clear(Image::Format format) {
    _format = format == Image::Format::L8 ? Image::Format::LA8 : format;
    set_size_without_pixels(get_sizei());
    _picture = Image{};
    _in_memory = true;
    _blank = true;
    _patches.clear();
    _patch_bytes = 0;
    _readback = nullptr;
    _put_white_spot();
}

void GpuPageTexture::set_white_spot(Vector2i at) {
    _white_at = at;
    _put_white_spot();
}

void GpuPageTexture::_put_white_spot() {
    if (!has_white_spot()) return;
    Image white(WHITE_SPOT, WHITE_SPOT, _format);
    white.fill(Color(1, 1, 1, 1));
    put(white, _white_at);
}

// At (0, 0) on a page 64 wide, u is 2 / 64 = 0.03125; a side of 0 gives 0 rather than a division
// by zero.
Vector2 GpuPageTexture::white_uv() const {
    const Vector2 size = get_size();
    const float middle = static_cast<float>(WHITE_SPOT) / 2.0f;
    return {size.x > 0 ? (static_cast<float>(_white_at.x) + middle) / size.x : 0.0f,
            size.y > 0 ? (static_cast<float>(_white_at.y) + middle) / size.y : 0.0f};
}

void GpuPageTexture::put(const Image& src, Vector2i at) {
    const Vector2i size = get_sizei();
    if (!Rect2i{at, src.get_size()}.intersection({{0, 0}, size}).has_area()) return;
    if (_in_memory && !_blank) {
        _picture.blit_rect(src, {{0, 0}, src.get_size()}, at);
    } else {
        _patches.push_back({src.get_format() == _format ? src : src.converted(_format), at});
        _patch_bytes += _patches.back().picture.get_data().size();
        const auto whole = static_cast<std::size_t>(size.x) * size.y * Image::bytes_per_pixel(_format);
        // For a blank 64x64 RGBA8 page the picture takes 16384 bytes: sixteen 16x16 patches of
        // 1024 bytes just reach that, and the seventeenth has it made.
        if (_blank && _patch_bytes > whole) {
            // The writes outweigh the picture: it is made.
            _picture = composed(Image{});
            _blank = false;
            _patches.clear();
            _patch_bytes = 0;
        }
    }
    set_size_without_pixels(size);  // a new version; the size stays
}

void GpuPageTexture::grow(Vector2i size) {
    const Vector2i old = get_sizei();
    size = {std::max(size.x, old.x), std::max(size.y, old.y)};
    if (size == old) return;
    // In the other states only the size changes: composed() adds the fill when the picture is
    // asked for.
    if (_in_memory && !_blank) {
        _picture.crop(size.x, size.y);
        _picture.fill_rect({old.x, 0, size.x - old.x, size.y}, _fill);
        _picture.fill_rect({0, old.y, old.x, size.y - old.y}, _fill);
    }
    set_size_without_pixels(size);
}

Image GpuPageTexture::get_image() const {
    if (_in_memory) return _blank ? composed(Image{}) : _picture;
    return composed(_readback ? _readback() : Image{});
}

Image GpuPageTexture::composed(Image out) const {
    // The GPU copy, at the size it was last drawn, then what has happened since.
    if (out.is_empty()) out = Image(0, 0, _format);
    if (out.get_format() != _format) out.convert(_format);
    const Vector2i had = out.get_size();
    const Vector2i size = get_sizei();
    out.crop(size.x, size.y);
    // The right strip at full height, then the one below the old pixels: from 64x64 to 128x128,
    // {64, 0, 64, 128} and {0, 64, 64, 64}. With an empty base the first strip covers the whole
    // picture.
    out.fill_rect({had.x, 0, size.x - had.x, size.y}, _fill);
    out.fill_rect({0, had.y, std::min(had.x, size.x), size.y - had.y}, _fill);
    for (const Patch& patch : _patches) out.blit_rect(patch.picture, {{0, 0}, patch.picture.get_size()}, patch.at);
    return out;
}

// Patches are kept: writes not yet taken still go on top of what `readback` returns.
void GpuPageTexture::hand_to_gpu(std::function<Image()> readback) const {
    _picture = Image{};
    _in_memory = false;
    _blank = false;
    _readback = std::move(readback);
}

void GpuPageTexture::take_back(Image picture) const {
    _picture = std::move(picture);
    _in_memory = true;
    _blank = false;
    _patches.clear();
    _patch_bytes = 0;
    _readback = nullptr;
}

// Empties the queue, so the caller has to apply all of it: get_image() no longer sees these writes
// until they are in the GPU copy.
std::vector<GpuPageTexture::Patch> GpuPageTexture::take_patches() const {
    std::vector<Patch> out;
    out.swap(_patches);
    _patch_bytes = 0;
    return out;
}

}  // namespace engine
