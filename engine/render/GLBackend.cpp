/*
 * Draws views with OpenGL 3.3, into a texture per view or straight into the window. init must
 * succeed first; then begin_view picks the target and resets the draw state, submit and
 * submit_retained draw batches, and end_view lets go of the target. Both submits go through
 * bind_state, which chooses the program and binds pictures, and returns null when the batch cannot
 * be drawn yet. Cached state (blend mode, bound program, vertex array, serial numbers) saves GL
 * calls, so code that changes the GL state must keep those fields in step. Streamed geometry goes
 * through two ring buffers.
 */
#include "engine/render/GLBackend.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/render/GpuPageTexture.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Viewport.h"

namespace engine {
namespace {

// Kept triangles leave a crowded frame streaming a few hundred kilobytes: room for some frames
// before the stream buffers wrap. Each lap's storage stays alive until the GPU has read it, so
// a buffer costs about twice its size.
constexpr std::size_t INITIAL_VERTEX_BYTES = std::size_t{1} << 20;
// 262144 bytes, room for 65536 four-byte indices. Both sizes are powers of two, as are those
// stream() reaches by doubling or rounding up.
constexpr std::size_t INITIAL_INDEX_BYTES = std::size_t{256} << 10;

}  // namespace

// Deletes GL objects, so the context they were made in must still be current.
GLBackend::~GLBackend() {
    hand_back_gpu_pages();
    release_light_maps();
    release_warm_up();
    if (_stand_in.fbo) glDeleteFramebuffers(1, &_stand_in.fbo);
    if (_stand_in.color) glDeleteTextures(1, &_stand_in.color);
    if (_stand_in_picture) glDeleteTextures(1, &_stand_in_picture);
    for (auto& [id, target] : _targets) {
        glDeleteFramebuffers(1, &target.fbo);
        glDeleteTextures(1, &target.color);
        // The view's texture can outlive the backend. It must drop the deleted name, which
        // bind_texture would otherwise bind.
        if (auto texture = target.texture.lock()) texture->set_gpu_copy(0, {}, {});
    }
    for (auto& [id, program] : _programs) delete_program(*program);
    delete_program(_default);
    delete_program(_paged);
    glDeleteTextures(1, &_white);
    glDeleteTextures(1, &_screen_copy);
    glDeleteSamplers(1, &_sampler_nearest);
    glDeleteSamplers(1, &_sampler_linear);
    glDeleteBuffers(1, &_vertices.id);
    glDeleteBuffers(1, &_indices.id);
    glDeleteVertexArrays(1, &_vao);
    _retained.reset();
    // The names are there only if init got as far as making them.
    if (_queries[0]) glDeleteQueries(3, _queries);
}

// On a failure after the version check, the objects made so far stay in the members for the
// destructor to delete.
bool GLBackend::init(std::string* error) {
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is not available";
        return false;
    }
    glGenVertexArrays(1, &_vao);
    // Bound before the buffers, since GL stores the index buffer binding in the vertex array. The
    // loop below thereby attaches _indices to it.
    glBindVertexArray(_vao);
    _vertices.target = GL_ARRAY_BUFFER;
    _vertices.capacity = _vertices.least = INITIAL_VERTEX_BYTES;
    _indices.target = GL_ELEMENT_ARRAY_BUFFER;
    _indices.capacity = _indices.least = INITIAL_INDEX_BYTES;
    for (StreamBuffer* b : {&_vertices, &_indices}) {
        glGenBuffers(1, &b->id);
        glBindBuffer(b->target, b->id);
        glBufferData(b->target, static_cast<GLsizeiptr>(b->capacity), nullptr, GL_STREAM_DRAW);
    }
    _buffer_bytes = _vertices.capacity + _indices.capacity;
    // Called while _vertices is still the bound array buffer, which is the one attribute pointers
    // record.
    bind_canvas_vertex_layout();
    _retained = std::make_unique<GLRetainedBuffer>();
    // Bound again, whatever the retained buffer's setup left bound.
    glBindVertexArray(_vao);

    // One opaque white pixel, bound where a batch has no picture: multiplying by it leaves a
    // colour as it is.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Only a name so far; copy_screen gives it storage at the first view's size.
    glGenTextures(1, &_screen_copy);

    // A sampler object overrides the texture's own filter and wrap settings on its unit, so one
    // texture can be drawn with either filter without being changed.
    glGenSamplers(1, &_sampler_nearest);
    glGenSamplers(1, &_sampler_linear);
    for (GLuint s : {_sampler_nearest, _sampler_linear}) {
        const GLint filter = s == _sampler_nearest ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Three queries form a ring, so a result can be read while newer ones are still running.
    glGenQueries(3, _queries);
    ++_programs_built;
    if (!build_program(_default, "default", "void fragment() {}\n")) {
        if (error) *error = "default program failed: " + _shader_errors;
        return false;
    }
    ++_programs_built;
    if (!build_program(_paged, "pages", "void fragment() {}\n", true)) {
        if (error) *error = "paged program failed: " + _shader_errors;
        return false;
    }
    return true;
}

GLBackend::Target& GLBackend::target_for(Viewport& view) {
    Target& t = _targets[view.get_instance_id()];
    const Vector2i size = view.get_size();
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        t.view = &view;
        t.texture = view.get_texture();
        // The readback is held by the view's texture. A weak pointer keeps it from holding the
        // backend alive, and once that is gone it returns an empty image.
        std::weak_ptr<GLBackend> weak = weak_from_this();
        const InstanceId id = view.get_instance_id();
        view.get_texture()->set_readback([weak, id]() {
            auto backend = weak.lock();
            return backend ? backend->read_target(id) : Image{};
        });
    }
    if (t.width != size.x || t.height != size.y) {
        const std::size_t bytes = static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4;
        // Drawn unseen, the view writes no pixel: a large new target waits for a frame with share
        // to spare (the driver clears all of its storage), and its picture reads as none till then.
        if (_unseen) {
            // When refused, t.width and t.height stay as they were, so the next call sees the same
            // mismatch and asks again.
            if (!_uploads.goes_whole(t.color, bytes)) {
                // Read meanwhile as a target of its size is (the look a software GL finishes
                // for a draw depends on the picture's sides), with nothing in it.
                Target& instead = stand_in(size);
                view.get_texture()->set_gpu_copy(_stand_in_picture, size, {});
                return instead;
            }
        } else {
            _uploads.made(bytes);
        }
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        set_sampling(nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        // Adds the new size before taking off the old: going from 640x480 to 800x600 adds 1920000
        // and removes 1228800 bytes. The min keeps the unsigned total from wrapping below zero.
        _texture_bytes += static_cast<std::uint64_t>(size.x) * size.y * 4;
        _texture_bytes -= std::min<std::uint64_t>(_texture_bytes, static_cast<std::uint64_t>(t.width) * t.height * 4);
        t.width = size.x;
        t.height = size.y;
        view.get_texture()->set_gpu_copy(t.color, size, {});
        view.get_texture()->mark_uploaded();
    }
    return t;
}

GLBackend::Target& GLBackend::stand_in(Vector2i size) {
    if (!_stand_in.fbo) {
        // The format of every view's target, so a draw into it finishes the same look.
        constexpr int SIDE = 3;
        glGenFramebuffers(1, &_stand_in.fbo);
        glGenTextures(1, &_stand_in.color);
        glBindTexture(GL_TEXTURE_2D, _stand_in.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIDE, SIDE, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        set_sampling(nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, _stand_in.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _stand_in.color, 0);
        const std::uint8_t none[SIDE * SIDE * 4] = {};
        // A texture apart from the colour attachment, so a view that samples it is not reading the
        // texture being drawn into.
        glGenTextures(1, &_stand_in_picture);
        glBindTexture(GL_TEXTURE_2D, _stand_in_picture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIDE, SIDE, 0, GL_RGBA, GL_UNSIGNED_BYTE, none);
        set_sampling(nullptr);
    }
    // The view's size, so its draws are placed (and scissored away) as in its own target.
    _stand_in.width = size.x;
    _stand_in.height = size.y;
    return _stand_in;
}

// Call set_unseen before this, as it decides on the target and on the clear. `only` limits
// clearing and drawing to one rectangle in view pixels.
void GLBackend::begin_view(Viewport& view, double time, bool to_window, Vector2i drawable, const Rect2i* only) {
    if (to_window) {
        const Vector2i size = view.get_size();
        _window.fbo = _window_fbo;
        _window.window = true;
        _window.width = size.x;
        _window.height = size.y;
        _window.drawable_w = std::max(1, drawable.x);
        _window.drawable_h = std::max(1, drawable.y);
        _current = &_window;
    } else {
        _current = &target_for(view);
    }
    Target& t = *_current;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    // The window's viewport is in drawable pixels and the projection in view pixels, so a view of
    // another size is stretched to fill the window.
    if (t.window) glViewport(0, 0, t.drawable_w, t.drawable_h);
    else glViewport(0, 0, t.width, t.height);
    const Color clear = view.has_transparent_background() ? Color{0, 0, 0, 0} : view.get_clear_color();
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    // A target's row 0 is the view's top row, so the view's pixels are the scissor's; the
    // window's row 0 is its bottom one.
    const bool part = only && (!t.window || (t.drawable_w == t.width && t.drawable_h == t.height));
    _in_part = part;
    if (part) {
        // Counted from the bottom for the window: with height 600, a part at y 100 that is 50 high
        // starts at 600 - 100 - 50 = 450.
        const int y = t.window ? t.height - only->position.y - only->size.y : only->position.y;
        _part[0] = only->position.x;
        _part[1] = y;
        _part[2] = only->size.x;
        _part[3] = only->size.y;
    }
    // Set before the clear, which obeys the scissor: outside the part the old pixels have to
    // survive.
    apply_scissor();
    // Unseen, not even cleared: a scissored clear is a draw of the driver's own, a look of its own.
    if (!_unseen) glClear(GL_COLOR_BUFFER_BIT);
    begin_draw_state(t.window);
    // Needed a second time, because begin_draw_state switches the scissor off.
    apply_scissor();
    _time = static_cast<float>(time);
}

// Takes effect at once inside a view; between views begin_view applies it.
void GLBackend::set_unseen(bool unseen) {
    _unseen = unseen;
    if (_current) apply_scissor();
}

void GLBackend::apply_scissor() {
    if (!_unseen && !_in_part) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // An empty scissor box lets no pixel through, and it wins over a part.
    if (_unseen) glScissor(0, 0, 0, 0);
    else glScissor(_part[0], _part[1], _part[2], _part[3]);
}

void GLBackend::begin_draw_state(bool window) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // No mode has this value, so the first apply_blend sets its functions in full. It also has to
    // go with GL_BLEND switched on above, as only REPLACE is remembered as off.
    _blend = -1;
    glBindVertexArray(_vao);
    _retained_vao = false;
    set_projection(window);
}

void GLBackend::set_projection(bool window) {
    // View pixels to clip space; row 0 of a target is the view's top row, the window's is its bottom.
    const float w = static_cast<float>(_current->width), h = static_cast<float>(_current->height);
    const float flip = window ? -1.0f : 1.0f;
    // Column by column, as GL expects. With height 600, y 0 lands at -1 for a target and at +1 for
    // the window; y 600 lands at the opposite end.
    const float m[9] = {2.0f / w, 0, 0, 0, flip * 2.0f / h, 0, -1, -flip, 1};
    std::memcpy(_projection, m, sizeof m);
    // Shaders see the pixel a target would have (FRAGCOORD, SCREEN_UV), whichever is drawn.
    if (window) {
        _frag_scale[0] = w / static_cast<float>(_current->drawable_w);
        // Taken as coordinate times scale plus offset, this turns the window's bottom-up rows
        // around: with h 600 and a drawable 1200 high, row 1200 gives 0 and row 0 gives 600.
        _frag_scale[1] = -h / static_cast<float>(_current->drawable_h);
        _frag_offset[0] = 0.0f;
        _frag_offset[1] = h;
    } else {
        _frag_scale[0] = _frag_scale[1] = 1.0f;
        _frag_offset[0] = _frag_offset[1] = 0.0f;
    }
    // Makes every program send its per-view uniforms again when it is next bound, since uniforms
    // belong to the program and not to the context.
    ++_view_serial;
}

void GLBackend::end_view() {
    // Sub-views' pictures may be sampled by the next view: make the writes visible.
    glDisable(GL_SCISSOR_TEST);  // a part drawn: copies and clears after it reach every pixel
    _in_part = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // From here on bind_state returns null, so batches submitted outside a view are dropped.
    _current = nullptr;
}

void GLBackend::apply_blend(BlendMode mode) {
    const int m = static_cast<int>(mode);
    if (m == _blend) return;
    const bool was_off = _blend == static_cast<int>(BlendMode::REPLACE);
    _blend = m;
    // A software GL blends every pixel it writes: a draw that writes opaque pixels only does without.
    if (mode == BlendMode::REPLACE) {
        glDisable(GL_BLEND);
        return;
    }
    // Blending was off only after REPLACE; between other modes just the functions change.
    if (was_off) glEnable(GL_BLEND);
    switch (mode) {
        // Colour is weighted by source alpha, while alpha itself adds up as coverage: 0.5 over 0.5
        // gives 0.5 + 0.5 * 0.5 = 0.75. Weighting alpha by itself as well would leave 0.5.
        case BlendMode::MIX:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        // The target's alpha stays. A source of 0.5 at alpha 0.4 over 0.3 gives 0.5.
        case BlendMode::ADD:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        // Target minus weighted source: 0.8 with a source of 0.5 at alpha 0.4 gives 0.6. Alpha
        // uses plain addition with factors 0 and 1, so it is left alone.
        case BlendMode::SUB:
            glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        // Colour and alpha are both source times target.
        case BlendMode::MUL:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_DST_ALPHA, GL_ZERO);
            break;
        // The colour already holds its alpha, so it is added unweighted.
        case BlendMode::PREMULT_ALPHA:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::REPLACE:
            break;
    }
}

// Binds a picture to a unit, first uploading what changed, and returns its GL name. A return of 0
// means the first upload has been put off; _picture_pending then makes bind_state hold the batch
// back.
GLuint GLBackend::bind_texture(const Texture* texture, int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    if (unit >= 0 && unit < TEXTURE_UNITS) set_unit_kind(unit, picture_kind(texture));
    if (!texture || (texture->is_render_target() && texture->gl_id() == 0)) {
        glBindTexture(GL_TEXTURE_2D, _white);
        return _white;
    }
    // A target's pixels were drawn on the GPU, so there is no image to upload.
    if (texture->is_render_target()) {
        glBindTexture(GL_TEXTURE_2D, texture->gl_id());
        return texture->gl_id();
    }
    // The cast relies on only GpuPageTexture answering yes here.
    if (texture->keeps_pixels_on_gpu()) return bind_gpu_page(static_cast<const GpuPageTexture&>(*texture));
    GLuint id = texture->gl_id();
    const Image& image = texture->image();
    // A copy from an earlier renderer (the glyph pages outlive it) is made again, whole, in this context.
    if (id != 0 && !texture->gpu_copy_made_by(this)) id = 0;
    if (id == 0) {
        glGenTextures(1, &id);
        // Recorded with an empty size, which the first-upload test below takes to mean a name
        // without storage.
        texture->set_gpu_copy(id, {}, weak_from_this());
    }
    glBindTexture(GL_TEXTURE_2D, id);
    // An empty image is uploaded as one transparent pixel, so its size counts as 1x1.
    const Vector2i size = image.is_empty() ? Vector2i{1, 1} : image.get_size();
    const bool full = texture->needs_full_upload() || texture->gl_size() != size;
    const Rect2i dirty = texture->get_dirty_rect();
    // Unchanged since the last upload: binding was enough.
    if (!full && !dirty.has_area()) return id;

    GLenum internal = GL_RGBA8, format = GL_RGBA;
    // Grey images are stored in one or two channels and spread by the swizzle, so shaders still
    // read RGBA: L8 as (r, r, r, 1), LA8 as (r, r, r, g).
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    if (image.get_format() == Image::Format::L8) {
        internal = GL_R8;
        format = GL_RED;
        swizzle[1] = swizzle[2] = GL_RED;
        swizzle[3] = GL_ONE;
    } else if (image.get_format() == Image::Format::LA8) {
        internal = GL_RG8;
        format = GL_RG;
        swizzle[1] = swizzle[2] = GL_RED;
        swizzle[3] = GL_GREEN;
    }
    // Rows are tightly packed. At GL's default alignment of 4, an L8 image 5 pixels wide would be
    // read with 8 bytes per row instead of 5.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (full && texture->gl_size() == Vector2i{} && !image.is_empty()) {
        if (upload_first(*texture, id, internal, format, swizzle)) return id;
        _picture_pending = true;
        return 0;
    }
    if (full) {
        const std::uint8_t empty[4] = {0, 0, 0, 0};
        const void* pixels = image.is_empty() ? empty : image.get_data().data();
        if (image.is_empty()) {
            internal = GL_RGBA8;
            format = GL_RGBA;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), size.x, size.y, 0, format, GL_UNSIGNED_BYTE, pixels);
        set_sampling(swizzle);
        const int bytes_per_pixel = image.is_empty() ? 4 : image.bytes_per_pixel();
        // The old size has to come off before set_gpu_copy records the new one, as gl_bytes() is
        // read both times.
        _texture_bytes -= std::min<std::uint64_t>(_texture_bytes, texture->gl_bytes());
        texture->set_gpu_copy(id, size, weak_from_this(), bytes_per_pixel);
        _texture_bytes += texture->gl_bytes();
    } else {
        // The changed rectangle lies inside wider rows, so GL must step by the image's full width.
        // Set back to 0 afterwards, or later uploads would read their rows with this length.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, image.get_width());
        glTexSubImage2D(GL_TEXTURE_2D, 0, dirty.position.x, dirty.position.y, dirty.size.x, dirty.size.y, format,
                        GL_UNSIGNED_BYTE, image.pixel_ptr(dirty.position.x, dirty.position.y));
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    texture->mark_uploaded();
    return id;
}

// Expects the texture bound to the active unit. The filters matter even where samplers override
// them: GL's default minifying filter wants mipmaps, and these textures have level 0 only. A null
// swizzle leaves the channels alone.
void GLBackend::set_sampling(const GLint* swizzle) {
    if (swizzle) glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GLBackend::release_texture(std::uint32_t gl_id, std::size_t bytes) {
    // Forgotten before the deletion, after which GL may hand out the same name for another
    // texture.
    _uploads.forget(gl_id);
    glDeleteTextures(1, &gl_id);
    _texture_bytes -= std::min<std::uint64_t>(_texture_bytes, bytes);
}

// Copies what the view has drawn so far into unit 1, where bind_state points screen_texture. It
// leaves unit 1 active, so later binds must choose their unit themselves, as bind_texture does.
void GLBackend::copy_screen() {
    if (!_current) return;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _screen_copy);
    set_unit_kind(1, target_kind(_current->width, _current->height));
    // Storage is renewed only when the view's size changes; otherwise the copy overwrites it.
    if (_screen_w != _current->width || _screen_h != _current->height) {
        _screen_w = _current->width;
        _screen_h = _current->height;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _screen_w, _screen_h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, _screen_w, _screen_h);
}

// Makes everything ready for one batch except placement and geometry. On null the caller must not
// draw: there is no view, or a picture is still on its way.
GLBackend::Program* GLBackend::bind_state(const BatchState& state) {
    if (!_current) return nullptr;
    _picture_pending = false;
    const auto* material = dynamic_cast<const ShaderMaterial*>(state.material);
    // A material's own program takes precedence; the paged program serves only batches without a
    // shader material.
    Program* program = state.has_extra_pages() && !material ? &_paged : program_for(material);
    if (light_map_on(state.light_map)) program = lit_twin(*program);
    const bool program_changed = program != _bound_program;
    if (program_changed) {
        glUseProgram(program->id);
        _bound_program = program;
    }
    // Sent once per view and program, on first use, so programs the view does not need cost
    // nothing.
    if (program->view_serial != _view_serial) {
        glUniformMatrix3fv(program->projection, 1, GL_FALSE, _projection);
        glUniform2f(program->frag_scale, _frag_scale[0], _frag_scale[1]);
        glUniform2f(program->frag_offset, _frag_offset[0], _frag_offset[1]);
        glUniform1i(program->texture, 0);
        glUniform1i(program->screen_texture, 1);
        glUniform2f(program->screen_pixel_size, 1.0f / static_cast<float>(_current->width),
                    1.0f / static_cast<float>(_current->height));
        glUniform1f(program->time, _time);
        program->view_serial = _view_serial;
    }
    // A change of program also counts, although uniforms persist: pictures sit on texture units
    // that all programs share, and another program's material may have replaced them.
    if (material && (program_changed || program->last_material != material ||
                     program->last_version != material->get_version())) {
        apply_material(*program, *material);
        program->last_material = material;
        program->last_version = material->get_version();
    }
    bind_light_map(*program, state.light_map);
    bind_texture(state.texture, 0);
    _pending_pages = program->pages ? bind_extra_pages(state) : 0;
    const Vector2 size = state.texture ? state.texture->get_size() : Vector2{1, 1};
    // A side of zero would divide by zero, so it falls back to 1.
    glUniform2f(program->texture_pixel_size, size.x > 0 ? 1.0f / size.x : 1.0f, size.y > 0 ? 1.0f / size.y : 1.0f);
    glBindSampler(0, state.filter == TextureFilter::NEAREST ? _sampler_nearest : _sampler_linear);
    apply_blend(state.blend);
    // Comes last before the draw, so the copy holds every batch drawn earlier in this view.
    if (program->uses_screen) copy_screen();
    if (_picture_pending) {
        // Not drawn until every picture is there; the material binds its pictures again next time.
        program->last_material = nullptr;
        return nullptr;
    }
    note_look(*program, state);
    return program;
}

// glUniform calls go to the program in use, so bind_state has to come first.
void GLBackend::use_placement(Program& program, const RetainedPlacement& place) {
    // Two steps: a new placement raises the serial, and a program sends its uniforms only if it
    // last saw another serial. Many batches with one placement thus send it once per program.
    if (!(place == _placement)) {
        _placement = place;
        ++_placement_serial;
    }
    if (program.placement_serial == _placement_serial) return;
    const Transform2D& t = place.canvas;
    // Columns are the x axis, the y axis and the origin.
    const float m[9] = {t.x.x, t.x.y, 0, t.y.x, t.y.y, 0, t.origin.x, t.origin.y, 1};
    glUniformMatrix3fv(program.canvas, 1, GL_FALSE, m);
    glUniform4f(program.modulate, place.modulate.r, place.modulate.g, place.modulate.b, place.modulate.a);
    glUniform1i(program.snap, place.snap ? 1 : 0);
    program.placement_serial = _placement_serial;
}

void GLBackend::submit(const BatchState& state, std::span<const CanvasVertex> vertices,
                       std::span<const std::uint32_t> indices) {
    if (indices.empty()) return;
    Program* program = bind_state(state);
    if (!program) return;
    // Streamed vertices are in view pixels, modulated and snapped already.
    use_placement(*program, RetainedPlacement{});
    // Must precede streaming the indices: binding an index buffer changes the current vertex
    // array, and here that would be the retained one.
    if (_retained_vao) {
        glBindVertexArray(_vao);
        _retained_vao = false;
    }
    constexpr std::size_t stride = sizeof(CanvasVertex);
    // Aligned to a whole vertex, so that voffset / stride below is an exact base vertex and the
    // batch's indices can stay relative to its first vertex.
    const std::size_t voffset = stream(_vertices, vertices.data(), vertices.size_bytes(), stride);
    // Some pages are not there yet, so the ready triangles are drawn from these vertices by other
    // means.
    if (_pending_pages) return draw_ready_pages(vertices, indices, voffset, _pending_pages);
    const std::size_t ioffset = stream(_indices, indices.data(), indices.size_bytes(), sizeof(std::uint32_t));
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(ioffset), static_cast<GLint>(voffset / stride));
}

// Draws ranges that already lie in the retained buffer; only the placement travels with the batch,
// so moving it uploads no geometry.
void GLBackend::submit_retained(const BatchState& state, const RetainedPlacement& place,
                                std::span<const RetainedSpan> spans) {
    if (spans.empty()) return;
    Program* program = bind_state(state);
    if (!program) return;
    use_placement(*program, place);
    if (!_retained_vao) {
        _retained->bind();
        _retained_vao = true;
    }
    if (spans.size() == 1) {
        const RetainedSpan& p = spans.front();
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(p.index_count), GL_UNSIGNED_INT,
                                 reinterpret_cast<const void*>(std::uintptr_t{p.first_index} * sizeof(std::uint32_t)),
                                 p.base_vertex);
        return;
    }
    // Ranges one after the other in the buffer draw as one.
    _multi_counts.clear();
    _multi_offsets.clear();
    _multi_bases.clear();
    for (const RetainedSpan& p : spans) {
        // Joins a span to the previous range if the base vertex is the same and it starts where
        // that range ends: first 30 with 12 indices ends at byte 168, which is first index 42.
        // Only neighbours in the list are joined, so the drawing order holds.
        if (!_multi_counts.empty() && _multi_bases.back() == p.base_vertex &&
            reinterpret_cast<std::uintptr_t>(_multi_offsets.back()) +
                    std::uintptr_t{static_cast<std::uint32_t>(_multi_counts.back())} * sizeof(std::uint32_t) ==
                std::uintptr_t{p.first_index} * sizeof(std::uint32_t)) {
            _multi_counts.back() += static_cast<GLsizei>(p.index_count);
            continue;
        }
        _multi_counts.push_back(static_cast<GLsizei>(p.index_count));
        _multi_offsets.push_back(reinterpret_cast<const void*>(std::uintptr_t{p.first_index} * sizeof(std::uint32_t)));
        _multi_bases.push_back(p.base_vertex);
    }
    // Draws the ranges in list order, as separate calls would.
    glMultiDrawElementsBaseVertex(GL_TRIANGLES, _multi_counts.data(), GL_UNSIGNED_INT, _multi_offsets.data(),
                                  static_cast<GLsizei>(_multi_counts.size()), _multi_bases.data());
}

// Writes into a ring buffer and returns the byte offset. A lap moves forward through the storage;
// at the end it starts again at 0, in the same storage or in a smaller one.
std::size_t GLBackend::stream(StreamBuffer& buffer, const void* data, std::size_t bytes, std::size_t align) {
    glBindBuffer(buffer.target, buffer.id);
    // Rounds up to a multiple of `align`: offset 10 with align 4 gives 13 / 4 * 4 = 12.
    std::size_t at = (buffer.offset + align - 1) / align * align;
    const bool grown = bytes > buffer.capacity;
    if (grown) {
        // A batch larger than the whole buffer: a bigger one, once.
        while (bytes > buffer.capacity) buffer.capacity *= 2;
        _buffer_bytes = _vertices.capacity + _indices.capacity;
    }
    // Updated before the shrink test, so a smaller buffer is sized with this batch counted in.
    buffer.largest = std::max(buffer.largest, bytes);
    // No waiting within a lap: the bytes after the offset have not been handed to the GPU during
    // this lap.
    GLbitfield wait = GL_MAP_UNSYNCHRONIZED_BIT;
    bool fresh = grown;
    if (!grown && at + bytes > buffer.capacity) {
        // A buffer grown for one large batch (the entry's) falls back once its lap held none.
        const std::size_t needed = std::max(buffer.least, std::bit_ceil(2 * buffer.largest));
        if (needed < buffer.capacity) {
            buffer.capacity = needed;
            _buffer_bytes = _vertices.capacity + _indices.capacity;
            fresh = true;
        } else {
            // The next lap reuses the same storage: its first write waits until the GPU has read
            // the last lap (long done: a lap is several frames), and the rest of the lap needs no
            // wait. Fresh storage every lap would be new memory to fault in each time.
            wait = 0;
        }
        // The new lap's record starts with the batch that opens it.
        buffer.largest = bytes;
        at = 0;
    }
    if (fresh) {
        // Grown or shrunk: fresh storage of the new size.
        glBufferData(buffer.target, static_cast<GLsizeiptr>(buffer.capacity), nullptr, GL_STREAM_DRAW);
        at = 0;
    }
    void* out = glMapBufferRange(buffer.target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes),
                                 GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | wait);
    if (out) {
        std::memcpy(out, data, bytes);
        glUnmapBuffer(buffer.target);
    } else {
        // Mapping can fail; this slower path puts the same bytes in the same place.
        glBufferSubData(buffer.target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
    }
    buffer.offset = at + bytes;
    return at;
}

// Gives an empty image for an unknown view or one without storage yet. Rows need no flipping, as
// row 0 of a target is the view's top. The call waits for the GPU to finish drawing.
Image GLBackend::read_target(InstanceId view_id) {
    auto it = _targets.find(view_id);
    if (it == _targets.end() || it->second.width == 0) return Image{};
    const Target& t = it->second;
    Image out(t.width, t.height, Image::Format::RGBA8);
    GLint previous = 0;
    // Put back at the end, so a readback in the middle of a view does not disturb its framebuffer.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return out;
}

void GLBackend::present(Viewport& root, RenderContext& context, bool drawn_to_window, std::span<const Rect2i> parts) {
    if (!context.has_window()) return;
    const Vector2i drawable = context.get_drawable_size();
    const bool keeps = context.keeps_back_buffer();
    const Rect2i whole{{}, drawable};
    if (drawn_to_window) {
        // With a kept back buffer the changed parts are enough; an empty list stands for the whole
        // drawable.
        if (keeps) context.present_parts(parts.empty() ? std::span<const Rect2i>(&whole, 1) : parts);
        else context.present();
        return;
    }
    auto it = _targets.find(root.get_instance_id());
    // The root has not been drawn into a target, so there is nothing to show.
    if (it == _targets.end()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _window_fbo);
    glViewport(0, 0, drawable.x, drawable.y);
    // The copy covers the whole drawable (stretched to it): no clear first.
    // The target's row 0 is the top; the window's is the bottom: flip while copying.
    glBlitFramebuffer(0, 0, it->second.width, it->second.height, 0, drawable.y, drawable.x, 0, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (keeps) context.present_parts(std::span<const Rect2i>(&whole, 1));
    else context.present();
}

bool GLBackend::reads_screen(const ShaderMaterial* material) {
    return material && program_for(material)->uses_screen;
}

// Frees the targets of views that are gone. The erase returns the next entry, so the loop advances
// by hand only past those it keeps.
void GLBackend::collect_targets() {
    for (auto it = _targets.begin(); it != _targets.end();) {
        if (it->second.view.get()) {
            ++it;
            continue;
        }
        glDeleteFramebuffers(1, &it->second.fbo);
        glDeleteTextures(1, &it->second.color);
        _texture_bytes -= std::min<std::uint64_t>(_texture_bytes,
                                                  static_cast<std::uint64_t>(it->second.width) * it->second.height * 4);
        // Someone may still hold the texture after its view is gone, so it must not keep the
        // deleted name.
        if (auto texture = it->second.texture.lock()) texture->set_gpu_copy(0, {}, {});
        it = _targets.erase(it);
    }
}

// Times one frame and skips the next TIMED_EVERY - 1; with a value of 4, that is one timed and
// three not. end_gpu_timer can be called either way.
void GLBackend::begin_gpu_timer() {
    if (_timer_running) return;
    if (_untimed_frames > 0) {
        --_untimed_frames;
        return;
    }
    _untimed_frames = TIMED_EVERY - 1;
    glBeginQuery(GL_TIME_ELAPSED, _queries[_query_index]);
    _timer_running = true;
}

double GLBackend::end_gpu_timer() {
    if (!_timer_running) return _last_gpu_usec;
    glEndQuery(GL_TIME_ELAPSED);
    _timer_running = false;
    // After three timed frames the next slot is also the oldest: having ended query 2, the index
    // returns to 0.
    _query_index = (_query_index + 1) % 3;
    // Stops at 3, which is all that matters: before that, the slot ahead has never been started
    // and has no result to ask for.
    _queries_started = std::min(_queries_started + 1, 3);
    // The oldest query of the ring is two frames old: read it when ready, never wait.
    if (_queries_started == 3) {
        GLint ready = 0;
        glGetQueryObjectiv(_queries[_query_index], GL_QUERY_RESULT_AVAILABLE, &ready);
        // If the result is late, the previous figure stands and the slot is reused by the next
        // timed frame.
        if (ready) {
            GLuint64 ns = 0;
            glGetQueryObjectui64v(_queries[_query_index], GL_QUERY_RESULT, &ns);
            // Nanoseconds to microseconds.
            _last_gpu_usec = static_cast<double>(ns) / 1000.0;
        }
    }
    return _last_gpu_usec;
}

}  // namespace engine
