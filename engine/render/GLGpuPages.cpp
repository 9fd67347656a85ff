// Pictures that live on the GPU (GpuPageTexture.h): the first upload takes the picture from
// memory, a growth copies the old pixels into the larger texture on the GPU, and writes made
// since the last draw go up as sub-images.
#include <algorithm>
#include <vector>

#include "engine/render/GLBackend.h"
#include "engine/render/GpuPageTexture.h"

namespace engine {
namespace {

struct PageFormat {
    GLenum internal, format;
    GLint swizzle[4];
};

// RGBA as it stands; grey and alpha as two channels sampled as (grey, grey, grey, alpha), as the
// renderer's other two-channel pictures are.
PageFormat page_format(Image::Format format) {
    if (format == Image::Format::LA8) return {GL_RG8, GL_RG, {GL_RED, GL_RED, GL_RED, GL_GREEN}};
    return {GL_RGBA8, GL_RGBA, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
}

// The most bytes of one colour fill_rect holds in memory at once.
constexpr int FILL_BAND_BYTES = 256 * 1024;

// Fills a rectangle of the bound texture with one colour (a blank page, the pixels a growth adds).
// One band of rows goes up again and again: a picture of the whole rectangle would be megabytes
// of new memory to touch, zero and fill before the copy, on the frame the page first shows.
void fill_rect(const Rect2i& rect, const Color& colour, Image::Format format) {
    if (!rect.has_area()) return;
    const int row_bytes = rect.size.x * Image::bytes_per_pixel(format);
    const int band = std::clamp(FILL_BAND_BYTES / row_bytes, 1, rect.size.y);
    Image fill(rect.size.x, band, format);
    fill.fill(colour);
    for (int y = 0; y < rect.size.y; y += band)
        glTexSubImage2D(GL_TEXTURE_2D, 0, rect.position.x, rect.position.y + y, rect.size.x, std::min(band, rect.size.y - y),
                        page_format(format).format, GL_UNSIGNED_BYTE, fill.get_data().data());
}

int bytes_per_pixel(Image::Format format) { return Image::bytes_per_pixel(format); }

// Runs `read` with `texture` as the read framebuffer's colour, then puts the old binding back.
template <class Read>
void reading_from(GLuint texture, Read&& read) {
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    read();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
}

}  // namespace

GLuint GLBackend::bind_gpu_page(const GpuPageTexture& page) {
    const Vector2i size = page.get_sizei();
    const Image::Format format = page.format();
    const PageFormat f = page_format(format);
    const auto bytes = [format](Vector2i s) { return static_cast<std::uint64_t>(s.x) * s.y * bytes_per_pixel(format); };
    GLuint id = page.gl_id();
    const bool ours = id != 0 && page.gpu_copy_made_by(this);
    std::weak_ptr<GLBackend> weak = weak_from_this();
    auto readback = [weak, format](GLuint gl_id, Vector2i s) {
        return [weak, gl_id, s, format]() {
            auto backend = weak.lock();
            return backend ? backend->read_texture(gl_id, s, format) : Image{};
        };
    };
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!ours || page.in_memory()) {
        // First drawn here, or replaced: the picture goes up whole and leaves memory (a blank one
        // as its fill and its writes). A renderer gives the pixels back as it goes, so only one
        // living alongside (never the case in the client) can still hold them: its context is not
        // ours to read, so they start blank.
        const bool blank = page.blank_in_memory();
        Image composed;
        if (!blank && !page.in_memory()) composed = page.composed(Image{});
        const Image& whole = page.in_memory() ? page.picture_in_memory() : composed;
        if (ours) {
            _texture_bytes -= std::min<std::uint64_t>(_texture_bytes, page.gl_bytes());  // as counted: its kind may change
        } else {
            glGenTextures(1, &id);
            std::erase_if(_gpu_pages, [](const auto& kept) { return kept.first.expired(); });
            _gpu_pages.emplace_back(page.weak_from_this(), id);
        }
        glBindTexture(GL_TEXTURE_2D, id);
        const bool fits = !blank && whole.get_size() == size && whole.get_format() == format;
        if (fits && page.gl_size() == Vector2i{}) {
            // Never all here yet: a large picture goes up in bands over frames, as other first
            // uploads do, and stays in memory (and undrawn) until every row is there.
            const SplitUploads::Rows rows = _uploads.next(id, page.get_version(), size.x, size.y, bytes_per_pixel(format));
            if (rows.allocate)
                glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internal), size.x, size.y, 0, f.format,
                             GL_UNSIGNED_BYTE, rows.whole ? whole.get_data().data() : nullptr);
            if (!rows.whole && rows.count > 0)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, size.x, rows.count, f.format, GL_UNSIGNED_BYTE,
                                whole.pixel_ptr(0, rows.first));
            if (!rows.done) {
                page.set_gpu_copy(id, {}, weak_from_this(), bytes_per_pixel(format));  // ours, nothing counted yet
                _picture_pending = true;
                return 0;
            }
        } else {
            if (!fits && page.gl_size() == Vector2i{} && !_uploads.goes_whole(id, bytes(size))) {
                // A new blank page past the frame's share: its storage and fill wait for a later frame.
                page.set_gpu_copy(id, {}, weak_from_this(), bytes_per_pixel(format));  // ours, nothing counted yet
                _picture_pending = true;
                return 0;
            }
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internal), size.x, size.y, 0, f.format, GL_UNSIGNED_BYTE,
                         fits ? whole.get_data().data() : nullptr);
        }
        set_sampling(f.swizzle);
        if (!fits) fill_rect({{0, 0}, size}, page.fill(), format);
        if (!blank) (void)page.take_patches();  // in the picture already; a blank page's follow
        page.set_gpu_copy(id, size, weak_from_this(), bytes_per_pixel(format));
        _texture_bytes += bytes(size);
        page.hand_to_gpu(readback(id, size));
    } else if (const Vector2i had = page.gl_size(); had != size) {
        // Grown: a larger texture, the old pixels copied into it on the GPU.
        GLuint grown = 0;
        glGenTextures(1, &grown);
        glBindTexture(GL_TEXTURE_2D, grown);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internal), size.x, size.y, 0, f.format, GL_UNSIGNED_BYTE,
                     nullptr);
        set_sampling(f.swizzle);
        const Vector2i kept{std::min(had.x, size.x), std::min(had.y, size.y)};
        reading_from(id, [&] { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kept.x, kept.y); });
        fill_rect({kept.x, 0, size.x - kept.x, size.y}, page.fill(), format);
        fill_rect({0, kept.y, kept.x, size.y - kept.y}, page.fill(), format);
        glDeleteTextures(1, &id);
        _uploads.made(bytes(size));  // what it shows cannot wait, but the frame's later new pages can
        _texture_bytes -= std::min<std::uint64_t>(_texture_bytes, page.gl_bytes());
        _texture_bytes += bytes(size);
        for (auto& kept_page : _gpu_pages)
            if (kept_page.second == id) kept_page.second = grown;
        id = grown;
        page.set_gpu_copy(id, size, weak_from_this(), bytes_per_pixel(format));
        page.hand_to_gpu(readback(id, size));
    } else {
        glBindTexture(GL_TEXTURE_2D, id);
    }
    for (const GpuPageTexture::Patch& patch : page.take_patches()) {
        const Rect2i at = Rect2i{patch.at, patch.picture.get_size()}.intersection({{0, 0}, size});
        if (!at.has_area()) continue;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, patch.picture.get_width());
        const Vector2i from = at.position - patch.at;
        glTexSubImage2D(GL_TEXTURE_2D, 0, at.position.x, at.position.y, at.size.x, at.size.y, f.format,
                        GL_UNSIGNED_BYTE, patch.picture.pixel_ptr(from.x, from.y));
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    page.mark_uploaded();
    return id;
}

Image GLBackend::read_texture(GLuint id, Vector2i size, Image::Format format) const {
    if (id == 0 || size.x <= 0 || size.y <= 0) return Image{};
    Image out(size.x, size.y, format);
    reading_from(id, [&] {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, page_format(format).format, GL_UNSIGNED_BYTE, out.data().data());
    });
    return out;
}

void GLBackend::hand_back_gpu_pages() {
    for (const auto& [kept, id] : _gpu_pages) {
        const auto texture = kept.lock();
        if (!texture || texture->gl_id() != id) continue;  // gone, or made again elsewhere
        const auto& page = static_cast<const GpuPageTexture&>(*texture);
        if (!page.in_memory()) page.take_back(page.composed(read_texture(id, page.gl_size(), page.format())));
        page.set_gpu_copy(0, {}, {});
        glDeleteTextures(1, &id);
    }
    _gpu_pages.clear();
}

}  // namespace engine
