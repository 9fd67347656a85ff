// A new picture's first upload, spread over frames when it is large (SplitUploads.h).
#include "engine/render/GLBackend.h"

namespace engine {

// Works on the texture bound to GL_TEXTURE_2D. Returns false while rows are still to come, so a
// split picture needs further calls.
bool GLBackend::upload_first(const Texture& texture, GLuint id, GLenum internal, GLenum format, const GLint swizzle[4]) {
    const Image& image = texture.image();
    const Vector2i size = image.get_size();
    const SplitUploads::Rows rows =
        _uploads.next(id, texture.get_version(), size.x, size.y, Image::bytes_per_pixel(image.get_format()));
    // A split picture gets storage without pixels first; its rows follow through glTexSubImage2D.
    if (rows.allocate)
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), size.x, size.y, 0, format, GL_UNSIGNED_BYTE,
                     rows.whole ? image.get_data().data() : nullptr);
    if (!rows.whole && rows.count > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, size.x, rows.count, format, GL_UNSIGNED_BYTE,
                        image.pixel_ptr(0, rows.first));
    // Marked uploaded and counted in _texture_bytes only after the last rows, not once for each
    // part.
    if (!rows.done) return false;
    set_sampling(swizzle);
    texture.set_gpu_copy(id, size, weak_from_this(), image.bytes_per_pixel());
    _texture_bytes += texture.gl_bytes();
    texture.mark_uploaded();
    return true;
}

}  // namespace engine
