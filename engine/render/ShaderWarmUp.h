#pragma once
// Programs warmed up before a scene needs them. Software drivers finish a program for each
// look it is drawn in (texture format, power-of-two sides, filter, blend, light map, the
// target's format: the window's is one of its own) on the first draw in that look, tens of
// milliseconds each: a scene that shows many at once stalls for all of them in one frame. The
// renderer draws one pixel in one new look a frame (looks already met go in the same frame), out
// of sight, while screens that need none of them show, so the frame that needs them builds none.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2i.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"

namespace engine {

class GLBackend;
class Shader;

// A texture as the driver tells looks apart: its format and whether each side is a power of two.
struct WarmUpTexture {
    Image::Format format = Image::Format::RGBA8;
    Vector2i size{1, 1};
};

struct WarmUpLook {
    std::shared_ptr<const Shader> shader;  // null: the default program
    bool textured = true;                  // false: a plain colour (the white texture)
    WarmUpTexture texture;
    TextureFilter filter = TextureFilter::LINEAR;
    BlendMode blend = BlendMode::MIX;
    bool lit = false;
    bool into_light_map = false;  // drawn into a light map (a float target), as lights are
    // Drawn in the window's own view too, whose framebuffer (the window's format) may be drawn
    // straight into: with a window, such a look is drawn into it as well, after every look.
    bool in_window = true;
    // The material's texture uniforms, by name; the others stay unset.
    std::vector<std::pair<std::string, WarmUpTexture>> samplers;
    // Further pages of a draw over several pages (BatchState::extra), default program only.
    std::vector<std::pair<WarmUpTexture, TextureFilter>> pages;
};

class ShaderWarmUp {
public:
    // With `window`, the looks `in_window` are drawn into the window's framebuffer too (one
    // pixel, drawn over by the frame before the window shows it).
    explicit ShaderWarmUp(std::vector<WarmUpLook> looks, bool window = false);
    ~ShaderWarmUp();
    ShaderWarmUp(const ShaderWarmUp&) = delete;
    ShaderWarmUp& operator=(const ShaderWarmUp&) = delete;

    // Draws the next looks in `gl`'s context (current on this thread), up to one it had not drawn.
    // A look whose picture is still going up is drawn again on the next step, at most MAX_TRIES
    // times in all.
    void step(GLBackend& gl);
    static constexpr int MAX_TRIES = 30;
    // Looks not drawn yet.
    [[nodiscard]] std::size_t left() const { return _looks.size() + _in_window.size() - _next; }

private:
    bool draw_next(GLBackend& gl);  // false: the look is to be drawn again
    // Looks met before drawn in one frame at most, should the renderer's count of looks stand still.
    static constexpr int MOST_LOOKS_A_FRAME = 16;
    struct Kit;  // the stand-in textures and materials
    std::vector<WarmUpLook> _looks;
    std::vector<std::size_t> _in_window;  // the looks drawn into the window after all of them
    std::unique_ptr<Kit> _kit;
    std::size_t _next = 0;
    int _tries = 0;  // of the next look
};

}  // namespace engine
