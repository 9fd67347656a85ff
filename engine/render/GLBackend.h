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
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/GLRetainedBuffer.h"
#include "engine/render/GpuTextureReleaser.h"
#include "engine/render/Image.h"
#include "engine/render/RetainedSpan.h"
#include "engine/render/SplitUploads.h"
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

    // Binds the view's target, clears it and sets the projection. With `to_window` the view
    // is drawn straight into the window's framebuffer, scaled to `drawable`, and has no
    // picture of its own (the caller knows no shader of the frame reads the screen). With `only`
    // (an off-screen view's pixels) the rest of its picture is kept and nothing is drawn there.
    // A window's part is scissored too, when its drawable is the view's size.
    void begin_view(Viewport& view, double time, bool to_window = false, Vector2i drawable = {},
                    const Rect2i* only = nullptr);
    // The framebuffer `to_window` draws and presents into (RenderContext::window_framebuffer).
    void set_window_framebuffer(GLuint fbo) { _window_fbo = fbo; }
    void submit(const BatchState& state, std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices);
    // Kept triangles of the retained store, placed on the view, in one draw.
    void submit_retained(const BatchState& state, const RetainedPlacement& place, std::span<const RetainedSpan> spans);
    [[nodiscard]] RetainedStore& retained_store() { return *_retained; }
    // After a frame is presented: ranges of kept triangles released frames ago are reused.
    void end_frame() {
        _retained->end_frame();
        _uploads.new_frame();
    }
    // New pictures still on their way (SplitUploads.h); their draws wait for them.
    [[nodiscard]] std::size_t uploads_pending() const { return _uploads.pending_count(); }
    void set_upload_frame_bytes(std::size_t bytes) { _uploads.set_frame_bytes(bytes); }
    void upload_frame_busy() { _uploads.busy_frame(); }
    void end_view();
    // While set, draws write no pixel (scissored to nothing) and all else they do still happens:
    // pictures upload, kept geometry is built, the driver finishes the look. From the next
    // view, or at once inside one (a view's part is scissored to again when it ends).
    void set_unseen(bool unseen);
    // Draws the view's light maps (GLLights.cpp); call after begin_view, before its items.
    void render_light_maps(const class LightPass& lights);
    // Shows the root view's picture in the window (scaled to the drawable); a view drawn
    // into the window is only swapped in. A window that keeps its back buffer is shown only
    // `parts` of it (all of it when none), and never swapped.
    void present(Viewport& root, RenderContext& context, bool drawn_to_window, std::span<const Rect2i> parts = {});
    // True when drawing with `material` copies the screen: such a frame needs a target.
    [[nodiscard]] bool reads_screen(const ShaderMaterial* material);
    [[nodiscard]] Image read_target(InstanceId view_id);
    // Drops targets of views that no longer exist.
    void collect_targets();

    void begin_gpu_timer();
    // Latest finished GPU time (usec), -1 while none is known.
    double end_gpu_timer();

    void release_texture(std::uint32_t gl_id, std::size_t bytes) override;
    [[nodiscard]] std::uint64_t texture_bytes() const { return _texture_bytes; }
    [[nodiscard]] std::uint64_t buffer_bytes() const { return _buffer_bytes + (_retained ? _retained->bytes() : 0); }
    [[nodiscard]] const std::string& shader_errors() const { return _shader_errors; }
    // The pictures a material's shader may read, each on a unit of its own below the pages' units:
    // a shader reading more is refused as one that does not build.
    static constexpr int MAX_MATERIAL_PICTURES = 10;
    // Draws one pixel in `look` into a private target, so that a driver which finishes a
    // program on its first draw in a look does it now (GLWarmUp.cpp, ShaderWarmUp.h); with
    // `into_light_map` the pixel goes into a float target, as the lights' own draws do; with
    // `into_window` into the window's framebuffer, which the frame then draws or copies over.
    // False when it was not drawn: a picture of it is still going up (a later frame draws it).
    bool warm_up(const BatchState& look, bool into_light_map = false, bool into_window = false);
    void release_warm_up();
    // Programs compiled so far, the default one included.
    [[nodiscard]] std::uint64_t programs_built() const { return _programs_built; }
    // Distinct looks drawn in so far, warm-up draws included (GLLooks.cpp): the program, the
    // target's kind, the blend, the item texture's filter and the kind of picture (format, and
    // whether each side is a power of two) on each unit the program reads. At most MAX_LOOKS.
    [[nodiscard]] std::size_t looks_drawn() const { return _looks.size(); }
    static constexpr std::size_t MAX_LOOKS = 4096;

private:
    struct Program {
        GLuint id = 0;
        GLint projection = -1, texture = -1, screen_texture = -1, texture_pixel_size = -1, screen_pixel_size = -1,
              time = -1;
        GLint light_map = -1;  // the light map lit items are multiplied by (a lit twin's only)
        GLint frag_scale = -1, frag_offset = -1;  // window pixels back to view pixels
        bool light_map_unit_set = false;
        GLint canvas = -1, modulate = -1, snap = -1;  // the placement of kept triangles
        std::uint64_t placement_serial = 0;
        std::unordered_map<std::string, GLint> uniforms;
        const ShaderMaterial* last_material = nullptr;
        std::uint64_t last_version = 0;
        std::uint64_t view_serial = 0;
        bool uses_screen = false;
        int material_units = 0;  // samplers of its material, on the units from 2 on
        // A program reads no light map: a software GL runs both sides of a branch, so a read
        // left behind one cost every pixel of every draw. Lit items draw with its twin, which
        // always reads it, built from the same source the first time one is drawn.
        std::unique_ptr<Program> lit_twin;
        std::string name, source;
        bool pages = false;
    };
    struct Target {
        ObjectRef<Node> view;
        std::weak_ptr<ViewportTexture> texture;
        GLuint fbo = 0;
        GLuint color = 0;
        int width = 0, height = 0;
        // Drawing into the window: its drawable's size, which the view is stretched over.
        bool window = false;
        int drawable_w = 0, drawable_h = 0;
    };
    // One buffer every batch streams through, written at a moving offset without waiting
    // for the GPU; each lap's first write waits for the last lap to be read. Made larger
    // only when one batch outgrows it, and smaller again in fresh storage (never under
    // `least`) after a lap whose batches all fit in a quarter of it.
    struct StreamBuffer {
        GLuint id = 0;
        GLenum target = 0;
        std::size_t capacity = 0;
        std::size_t offset = 0;
        std::size_t least = 0;
        std::size_t largest = 0;  // the largest batch of this lap
    };

    Program* program_for(const ShaderMaterial* material);
    // Program, material, texture, sampler, blend and light map of a draw; null when nothing is drawn.
    Program* bind_state(const BatchState& state);
    void use_placement(Program& program, const RetainedPlacement& place);
    // With `pages`, the default look over several atlas pages (GLPagedDraw.cpp).
    bool build_program(Program& program, const std::string& name, const std::string& fragment_source,
                       bool pages = false, bool lit = false);
    Program* lit_twin(Program& program);
    void delete_program(Program& program);
    [[nodiscard]] bool light_map_on(int map) const;
    // The extra pages of a draw on their units, after its texture. The pages not all there yet,
    // as bits (1: its texture), when some others are; when none is there the draw waits whole.
    unsigned bind_extra_pages(const BatchState& state);
    // A draw over pages of which some are not all there: only the triangles of the others.
    void draw_ready_pages(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices,
                          std::size_t voffset, unsigned pending);
    void apply_material(Program& program, const ShaderMaterial& material);
    // Uploads what changed and returns the GL name (the white texture for null); 0, and
    // `_picture_pending` set, while a new picture is still on its way.
    GLuint bind_texture(const Texture* texture, int unit);
    // A picture that lives on the GPU (GpuPageTexture.h, GLGpuPages.cpp): made, grown by a copy
    // on the GPU, patched; bound on the active unit.
    GLuint bind_gpu_page(const class GpuPageTexture& page);
    [[nodiscard]] Image read_texture(GLuint id, Vector2i size, Image::Format format) const;
    // Before the context goes: every such picture gets its pixels back in memory.
    void hand_back_gpu_pages();
    // A new picture's first upload, whole or its frame's band of rows (GLUploads.cpp); false
    // while rows are still missing.
    bool upload_first(const Texture& texture, GLuint id, GLenum internal, GLenum format, const GLint swizzle[4]);
    // The bound texture sampled linearly, clamped at its edges, with these channels (null: as stored).
    static void set_sampling(const GLint* swizzle);
    Target& target_for(Viewport& view);
    // Drawn into while a view drawn unseen waits for its target's storage (GLBackend.cpp).
    Target& stand_in(Vector2i size);
    void copy_screen();
    void apply_blend(BlendMode mode);
    // Copies `bytes` into the buffer and returns their offset (a multiple of `align`).
    std::size_t stream(StreamBuffer& buffer, const void* data, std::size_t bytes, std::size_t align);
    // The projection of view pixels to clip space for the current target (the window's rows run upwards).
    // The state every view's draws start from: blending on, the streamed vertex array bound.
    void begin_draw_state(bool window);
    void apply_scissor();  // the part's, none, or nothing at all while unseen
    void set_projection(bool window);

    GLuint _vao = 0;
    StreamBuffer _vertices, _indices;
    std::unique_ptr<GLRetainedBuffer> _retained;
    bool _retained_vao = false;  // the kept triangles' vertex array is bound
    RetainedPlacement _placement;
    std::uint64_t _placement_serial = 1;
    std::vector<GLsizei> _multi_counts;
    std::vector<const void*> _multi_offsets;
    std::vector<GLint> _multi_bases;
    Target _window;  // the window's framebuffer, when a view draws straight into it
    GLuint _window_fbo = 0;
    GLuint _white = 0;
    // Light maps of the current view (half its size, 16-bit float: lights may exceed 1).
    struct LightMap {
        GLuint fbo = 0, color = 0;
        int width = 0, height = 0;
    };
    std::vector<LightMap> _light_maps;
    GLuint _light_unit = 0;  // the texture on the light map unit
    void bind_light_map(Program& program, int map);
    void release_light_maps();
    GLuint _sampler_nearest = 0, _sampler_linear = 0;
    GLuint _screen_copy = 0;
    int _screen_w = 0, _screen_h = 0;
    Program _default;
    Program _paged;  // the default look sampling up to four atlas pages
    // Units of the extra pages, held by nothing else: a material's pictures (from unit 2 up) keep
    // their units and samplers across such draws; the light map is on 15.
    static constexpr int FIRST_EXTRA_UNIT = 12;
    static constexpr int FIRST_MATERIAL_UNIT = 2;  // after the item's texture and the screen copy
    static_assert(FIRST_MATERIAL_UNIT + MAX_MATERIAL_PICTURES <= FIRST_EXTRA_UNIT);
    unsigned _pending_pages = 0;  // of the draw being bound, as bind_extra_pages gives them
    std::unordered_map<std::uint64_t, std::unique_ptr<Program>> _programs;  // by shader id
    // A shader loaded again (another object, the same text) shares the first one's program.
    std::unordered_map<std::string, Program*> _programs_by_source;
    std::unordered_map<std::uint64_t, Program*> _shared_programs;  // by shader id
    std::uint64_t _programs_built = 0;
    Target _warm;
    Target _stand_in;
    GLuint _stand_in_picture = 0;  // what a view waiting for its target shows to draws reading it
    LightMap _warm_light;
    std::unordered_map<InstanceId, Target> _targets;
    Target* _current = nullptr;
    float _projection[9] = {};
    float _frag_scale[2] = {1, 1}, _frag_offset[2] = {0, 0};
    std::uint64_t _view_serial = 0;
    float _time = 0.0f;
    Program* _bound_program = nullptr;
    int _blend = -1;
    GLuint _queries[3] = {};
    int _query_index = 0;
    int _queries_started = 0;
    double _last_gpu_usec = -1.0;
    bool _timer_running = false;
    // A software GL marks every tile of the frame for a timer query's start and end, so the
    // GPU time is taken one frame in TIMED_EVERY and the last taken one stands between.
    static constexpr int TIMED_EVERY = 8;
    int _untimed_frames = 0;
    // Pictures whose pixels only this renderer holds, with the GL name each has here.
    std::vector<std::pair<std::weak_ptr<const Texture>, GLuint>> _gpu_pages;
    std::uint64_t _texture_bytes = 0;
    std::uint64_t _buffer_bytes = 0;
    SplitUploads _uploads;
    bool _picture_pending = false;  // a texture of the draw being bound is not all there yet
    // The looks drawn in (GLLooks.cpp), and what each texture unit holds as last bound.
    static constexpr int LIGHT_MAP_UNIT = 15;  // clear of the item texture, the screen copy and material samplers
    static constexpr int TEXTURE_UNITS = 16;
    static_assert(FIRST_EXTRA_UNIT + static_cast<int>(BatchState::EXTRA_PAGES) <= LIGHT_MAP_UNIT);
    static std::uint16_t picture_kind(const Texture* texture);
    static std::uint16_t float_kind(int width, int height);
    static std::uint16_t target_kind(int width, int height);
    void note_look(const Program& program, const BatchState& state);
    // What a unit holds as last bound; a change there may make the next draw a new look.
    void set_unit_kind(int unit, std::uint16_t kind) {
        _units_changed = _units_changed || _unit_kinds[unit] != kind;
        _unit_kinds[unit] = kind;
    }
    std::uint16_t _unit_kinds[TEXTURE_UNITS] = {};
    // The last look counted, as its inputs: a draw in the same look is not looked up again.
    struct LastLook {
        const Program* program = nullptr;
        GLuint program_id = 0;
        int target = -1;
        BlendMode blend = BlendMode::MIX;
        TextureFilter filter = TextureFilter::LINEAR;
        bool operator==(const LastLook&) const = default;
    } _last_look;
    bool _units_changed = true;
    bool _into_float = false;   // drawing into a light map
    bool _into_window = false;  // a warm-up draw into the window's framebuffer
    bool _unseen = false;
    bool _in_part = false;  // the view is drawn in a part, scissored to `_part`
    GLint _part[4] = {};
    std::unordered_set<std::uint64_t> _looks;
    std::string _shader_errors;
};

}  // namespace engine
