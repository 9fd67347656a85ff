// Warm-up draws (ShaderWarmUp.h): one pixel in a private target (or none, scissored, in the
// window's framebuffer), through the same submit as every batch, so the program meets the
// driver in the state a frame gives it.
#include "engine/render/GLBackend.h"

namespace engine {
namespace {

// Sides that are not powers of two, as most views' targets and the light maps are.
constexpr int WARM_SIZE = 3;

void make_target(GLuint& fbo, GLuint& color, GLenum internal, GLenum type) {
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), WARM_SIZE, WARM_SIZE, 0, GL_RGBA, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
}

}  // namespace

bool GLBackend::warm_up(const BatchState& look, bool into_light_map, bool into_window) {
    if (!_warm.fbo) {
        make_target(_warm.fbo, _warm.color, GL_RGBA8, GL_UNSIGNED_BYTE);
        _warm.width = _warm.height = WARM_SIZE;
    }
    if ((look.light_map >= 0 || into_light_map) && !_warm_light.fbo) {
        make_target(_warm_light.fbo, _warm_light.color, GL_RGBA16F, GL_HALF_FLOAT);
        _warm_light.width = _warm_light.height = WARM_SIZE;
    }
    Target* const previous = _current;
    _current = &_warm;
    glBindFramebuffer(GL_FRAMEBUFFER, into_window ? _window_fbo : into_light_map ? _warm_light.fbo : _warm.fbo);
    glViewport(0, 0, WARM_SIZE, WARM_SIZE);
    begin_draw_state(false);
    if (into_window) {
        // The window's framebuffer may keep its pixels between frames: the draw writes none,
        // the driver still finishes the program for the look.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
    }
    BatchState state = look;
    if (look.light_map >= 0) {
        _light_maps.push_back(_warm_light);
        state.light_map = static_cast<int>(_light_maps.size()) - 1;
    }
    CanvasVertex quad[4];
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = quad[i].u = quad[i].ru = corners[i][0];
        quad[i].y = quad[i].v = quad[i].rv = corners[i][1];
    }
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    _into_float = into_light_map;
    _into_window = into_window;
    submit(state, quad, indices);
    const bool drawn = !_picture_pending;
    _into_float = _into_window = false;
    glDisable(GL_SCISSOR_TEST);
    // The stand-in material goes soon; another at its address must not pass for it.
    if (_bound_program) _bound_program->last_material = nullptr;
    if (look.light_map >= 0) _light_maps.pop_back();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _current = previous;
    return drawn;
}

void GLBackend::release_warm_up() {
    // The window's framebuffer is never the warm-up's target: fbo 0 is "not made yet".
    if (_warm.fbo) glDeleteFramebuffers(1, &_warm.fbo);
    if (_warm.color) glDeleteTextures(1, &_warm.color);
    _warm.fbo = _warm.color = 0;
    if (_warm_light.fbo) glDeleteFramebuffers(1, &_warm_light.fbo);
    if (_warm_light.color) glDeleteTextures(1, &_warm_light.color);
    _warm_light = {};
}

}  // namespace engine
