#pragma once
// OpenGL side of the renderer (private to engine/render: includes GL).
// Owns the stream buffers, compiled programs, uploaded textures and the
// off-screen targets of views. Every call needs the renderer's context current.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/GpuTextureReleaser.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

class Viewport;
class Shader;
class ShaderMaterial;
class ViewportTexture;
class RenderContext;

class GLBackend : public GpuTextureReleaser, public std::enable_shared_from_this<GLBackend> {
public:
    GLBackend() = default;
    ~GLBackend() override;
    bool init(std::string* error);

    // Binds the view's target, clears it and sets the projection.
    void begin_view(Viewport& view, double time);
    void submit(const BatchState& state, std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices);
    void end_view();
    // Draws the view's light maps (GLLights.cpp); call after begin_view, before its items.
    void render_light_maps(const class LightPass& lights);
    // Shows the root view's picture in the window (scaled to the drawable).
    void present(Viewport& root, RenderContext& context);
    [[nodiscard]] Image read_target(InstanceId view_id);
    // Drops targets of views that no longer exist.
    void collect_targets();

    void begin_gpu_timer();
    // Latest finished GPU time (usec), -1 while none is known.
    double end_gpu_timer();

    void release_texture(std::uint32_t gl_id, std::size_t bytes) override;
    [[nodiscard]] std::uint64_t texture_bytes() const { return _texture_bytes; }
    [[nodiscard]] std::uint64_t buffer_bytes() const { return _buffer_bytes; }
    [[nodiscard]] const std::string& shader_errors() const { return _shader_errors; }

private:
    struct Program {
        GLuint id = 0;
        GLint projection = -1, texture = -1, screen_texture = -1, texture_pixel_size = -1, screen_pixel_size = -1,
              time = -1;
        GLint light_map = -1, lit = -1;  // the light map lit items are multiplied by
        int lit_value = -1;
        std::unordered_map<std::string, GLint> uniforms;
        const ShaderMaterial* last_material = nullptr;
        std::uint64_t last_version = 0;
        std::uint64_t view_serial = 0;
        bool uses_screen = false;
    };
    struct Target {
        ObjectRef<Node> view;
        std::weak_ptr<ViewportTexture> texture;
        GLuint fbo = 0;
        GLuint color = 0;
        int width = 0, height = 0;
    };

    Program* program_for(const ShaderMaterial* material);
    bool build_program(Program& program, const std::string& name, const std::string& fragment_source);
    void apply_material(Program& program, const ShaderMaterial& material);
    // Uploads what changed and returns the GL name (the white texture for null).
    GLuint bind_texture(const Texture* texture, int unit);
    Target& target_for(Viewport& view);
    void copy_screen();
    void apply_blend(BlendMode mode);

    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    std::size_t _vbo_capacity = 0, _ibo_capacity = 0;
    GLuint _white = 0;
    // Light maps of the current view (half its size, 16-bit float: lights may exceed 1).
    struct LightMap {
        GLuint fbo = 0, color = 0;
        int width = 0, height = 0;
    };
    std::vector<LightMap> _light_maps;
    void bind_light_map(Program& program, int map);
    void release_light_maps();
    GLuint _sampler_nearest = 0, _sampler_linear = 0;
    GLuint _screen_copy = 0;
    int _screen_w = 0, _screen_h = 0;
    Program _default;
    std::unordered_map<std::uint64_t, std::unique_ptr<Program>> _programs;  // by shader id
    std::unordered_map<InstanceId, Target> _targets;
    Target* _current = nullptr;
    float _projection[9] = {};
    std::uint64_t _view_serial = 0;
    float _time = 0.0f;
    Program* _bound_program = nullptr;
    int _blend = -1;
    GLuint _queries[3] = {};
    int _query_index = 0;
    int _queries_started = 0;
    double _last_gpu_usec = -1.0;
    bool _timer_running = false;
    std::uint64_t _texture_bytes = 0;
    std::uint64_t _buffer_bytes = 0;
    std::string _shader_errors;
};

}  // namespace engine
