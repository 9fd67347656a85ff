// Pictures that live on the GPU (GpuPageTexture.h): the first upload takes the picture from
// memory, a growth copies the old pixels into the larger texture on the GPU, and writes made
// since the last draw go up as sub-images.
#include <algorithm>
#include <vector>

#include "engine/render/GLBackend.h"
#include "engine/render/GpuPageTexture.h"

namespace engine {
namespace {

void set_page_sampling() {
    const GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Fills a rectangle of the bound texture with one colour (the pixels a growth adds).
void fill_rect(const Rect2i& rect, const Color& colour) {
    if (!rect.has_area()) return;
    Image fill(rect.size.x, rect.size.y, Image::Format::RGBA8);
    fill.fill(colour);
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.position.x, rect.position.y, rect.size.x, rect.size.y, GL_RGBA,
                    GL_UNSIGNED_BYTE, fill.get_data().data());
}

}  // namespace

GLuint GLBackend::bind_gpu_page(const GpuPageTexture& page) {
    const Vector2i size = page.get_sizei();
    GLuint id = page.gl_id();
    const bool ours = id != 0 && page.gpu_copy_made_by(this);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!ours) {
        // First drawn here: the picture goes up whole and leaves memory. (Another renderer's
        // pixels are read back through the page first, should one still hold them.)
        const Image whole = page.in_memory() ? page.picture_in_memory() : page.get_image();
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     whole.get_size() == size ? whole.get_data().data() : nullptr);
        set_page_sampling();
        if (whole.get_size() != size) fill_rect({{0, 0}, size}, page.fill());
        (void)page.take_patches();  // in the picture already
        page.set_gpu_copy(id, size, weak_from_this());
        _texture_bytes += static_cast<std::uint64_t>(size.x) * size.y * 4;
        std::weak_ptr<GLBackend> weak = weak_from_this();
        page.hand_to_gpu([weak, id, size]() {
            auto backend = weak.lock();
            return backend ? backend->read_texture(id, size) : Image{};
        });
        std::erase_if(_gpu_pages, [](const auto& kept) { return kept.first.expired(); });
        _gpu_pages.emplace_back(page.weak_from_this(), id);
        page.mark_uploaded();
        return id;
    }
    const Vector2i had = page.gl_size();
    if (had != size) {
        // Grown: a larger texture, the old pixels copied into it on the GPU.
        GLuint grown = 0;
        glGenTextures(1, &grown);
        glBindTexture(GL_TEXTURE_2D, grown);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        set_page_sampling();
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        GLuint read = 0;
        glGenFramebuffers(1, &read);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
        const Vector2i kept{std::min(had.x, size.x), std::min(had.y, size.y)};
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kept.x, kept.y);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        glDeleteFramebuffers(1, &read);
        fill_rect({kept.x, 0, size.x - kept.x, size.y}, page.fill());
        fill_rect({0, kept.y, kept.x, size.y - kept.y}, page.fill());
        glDeleteTextures(1, &id);
        _texture_bytes -= std::min<std::uint64_t>(_texture_bytes, static_cast<std::uint64_t>(had.x) * had.y * 4);
        _texture_bytes += static_cast<std::uint64_t>(size.x) * size.y * 4;
        id = grown;
        page.set_gpu_copy(id, size, weak_from_this());
        std::weak_ptr<GLBackend> weak = weak_from_this();
        page.hand_to_gpu([weak, id, size]() {
            auto backend = weak.lock();
            return backend ? backend->read_texture(id, size) : Image{};
        });
        for (auto& kept : _gpu_pages)
            if (kept.first.lock().get() == &page) kept.second = id;
    } else {
        glBindTexture(GL_TEXTURE_2D, id);
    }
    for (const GpuPageTexture::Patch& patch : page.take_patches()) {
        const Rect2i at = Rect2i{patch.at, patch.picture.get_size()}.intersection({{0, 0}, size});
        if (!at.has_area()) continue;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, patch.picture.get_width());
        const Vector2i from = at.position - patch.at;
        glTexSubImage2D(GL_TEXTURE_2D, 0, at.position.x, at.position.y, at.size.x, at.size.y, GL_RGBA,
                        GL_UNSIGNED_BYTE, patch.picture.pixel_ptr(from.x, from.y));
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    page.mark_uploaded();
    return id;
}

Image GLBackend::read_texture(GLuint id, Vector2i size) const {
    if (id == 0 || size.x <= 0 || size.y <= 0) return Image{};
    Image out(size.x, size.y, Image::Format::RGBA8);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    GLuint read = 0;
    glGenFramebuffers(1, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.data().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &read);
    return out;
}

void GLBackend::hand_back_gpu_pages() {
    for (const auto& [kept, id] : _gpu_pages) {
        const auto texture = kept.lock();
        if (!texture || texture->gl_id() != id) continue;  // gone, or made again elsewhere
        const auto& page = static_cast<const GpuPageTexture&>(*texture);
        if (!page.in_memory()) page.take_back(page.composed(read_texture(id, page.gl_size())));
        page.set_gpu_copy(0, {}, {});
        glDeleteTextures(1, &id);
    }
    _gpu_pages.clear();
}

}  // namespace engine
