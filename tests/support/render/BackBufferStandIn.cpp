/*
 * Backs the pretend window with a framebuffer whose colour is one RGBA8 texture. Drawing reaches
 * it through window_framebuffer(), and back_buffer() reads it back and turns it upright. Both
 * directions leave framebuffer 0 bound where they bound their own.
 */
#include "tests/support/render/BackBufferStandIn.h"

#include <epoxy/gl.h>

#include <cstring>

namespace engine::testkit {

BackBufferStandIn::BackBufferStandIn(RenderContext& inner, Vector2i drawable)
    : WindowStandIn(inner, drawable), drawable(drawable), _size(drawable) {
    glGenFramebuffers(1, &_framebuffer);
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, drawable.x, drawable.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

BackBufferStandIn::~BackBufferStandIn() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_color);
}

Image BackBufferStandIn::back_buffer() const {
    Image bottom_up(_size.x, _size.y, Image::Format::RGBA8);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _size.x, _size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // A window's row 0 is its bottom one.
    Image top_down(_size.x, _size.y, Image::Format::RGBA8);
    const std::size_t row = static_cast<std::size_t>(_size.x) * 4;
    // Row y comes from row height - 1 - y: with a height of 4, row 0 is copied from row 3.
    for (int y = 0; y < _size.y; ++y)
        std::memcpy(top_down.data().data() + static_cast<std::size_t>(y) * row,
                    bottom_up.get_data().data() + static_cast<std::size_t>(_size.y - 1 - y) * row, row);
    return top_down;
}

unsigned int BackBufferStandIn::take_gl_error() {
    const GLenum first = glGetError();
    GLenum next = first;
    // GL can hold several error flags, and each call clears one. The limit of 64 keeps the loop
    // finite if the context goes on reporting errors.
    for (int more = 0; more < 64 && next != GL_NO_ERROR; ++more) next = glGetError();
    return first;
}

}  // namespace engine::testkit
