#pragma once
// A picture that lives on the GPU once a renderer holds it: its copy in memory is let go at the
// first upload, later writes wait as patches until the next draw, and growing keeps the old
// pixels by a copy on the GPU. Atlas pages that fill and grow while the world streams in use
// it, so that each page is kept once (in the driver) rather than twice.
// Until a renderer draws with it (logic runs, tests) it is an ordinary picture in memory; one made
// blank holds only what is written to it until then (a layer that is never drawn costs little).
// get_image() reads the GPU copy back; a renderer that goes hands the pixels back first, so the
// next one starts from them. RGBA8 and LA8 pictures (the format the first picture has).

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

class GpuPageTexture : public Texture {
public:
    // `fill` is the colour of pixels a growth adds.
    GpuPageTexture(Image image, Color fill);
    [[nodiscard]] static std::shared_ptr<GpuPageTexture> create(Image image, Color fill = Color(0, 0, 0, 0));
    // A page of `size` all `fill`.
    [[nodiscard]] static std::shared_ptr<GpuPageTexture> create_blank(Vector2i size, Image::Format format, Color fill);

    // Copies `src` into the picture at `at` (clipped to the picture).
    void put(const Image& src, Vector2i at);
    // Makes the picture `size` (never smaller on either side): the old pixels stay, the new are `fill`.
    void grow(Vector2i size);
    // Replaces the whole picture (its size and format too); it goes up whole at the next draw.
    void replace(Image image);
    // Makes it blank (all `fill`) in `format`, at its size.
    void clear(Image::Format format);
    [[nodiscard]] Image::Format format() const { return _format; }

    [[nodiscard]] Image get_image() const override;
    [[nodiscard]] bool keeps_pixels_on_gpu() const override { return true; }
    [[nodiscard]] Color fill() const { return _fill; }

    // A block of white pixels (WHITE_SPOT a side) at `at`, written now and again after a
    // clear: plain coloured triangles sample its middle and so draw with the page, in the
    // same batch as its pictures (white times the colour is the colour).
    static constexpr int WHITE_SPOT = 4;
    void set_white_spot(Vector2i at);
    [[nodiscard]] bool has_white_spot() const { return _white_at.x >= 0; }
    // The middle of the white block in texture coordinates (0..1); only with has_white_spot().
    [[nodiscard]] Vector2 white_uv() const;

    // --- for the renderer ---
    struct Patch {
        Image picture;
        Vector2i at;
    };
    // The whole picture is in memory (never uploaded, or handed back): as a picture, or, while
    // `blank_in_memory`, as the fill and the writes (take_patches).
    [[nodiscard]] bool in_memory() const { return _in_memory; }
    [[nodiscard]] bool blank_in_memory() const { return _in_memory && _blank; }
    [[nodiscard]] const Image& picture_in_memory() const { return _picture; }
    // The renderer holds the pixels now: the copy in memory goes. `readback` gives them back.
    void hand_to_gpu(std::function<Image()> readback) const;
    // The pixels, given back by a renderer about to go.
    void take_back(Image picture) const;
    // The picture from the GPU copy `gpu` (as last drawn): grown and patched since.
    [[nodiscard]] Image composed(Image gpu) const;
    // Writes waiting since the last upload, oldest first.
    [[nodiscard]] std::vector<Patch> take_patches() const;
    [[nodiscard]] bool has_patches() const { return !_patches.empty(); }

private:
    void _put_white_spot();

    Color _fill;
    Image::Format _format;
    Vector2i _white_at{-1, -1};
    // Mutable: which side holds the pixels is the renderer's cache, not part of the picture.
    mutable Image _picture;  // while in memory
    mutable bool _in_memory = true;
    mutable bool _blank = false;          // in memory as the fill and the writes
    mutable std::vector<Patch> _patches;  // while on the GPU, or blank in memory
    mutable std::size_t _patch_bytes = 0;
    mutable std::function<Image()> _readback;
};

}  // namespace engine
