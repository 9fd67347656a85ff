#pragma once
// An image-backed texture: owns a picture and, once a renderer has drawn with
// it, a GPU copy: uploads are lazy (at draw time), so textures can be made and
// updated with no GL context at all (logic tests, the recording canvas, loaders
// on the main thread before a window exists). Partial updates upload only the
// changed rectangle. `AtlasTexture` (AtlasTexture.h) is a region of another texture.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Rect2.h"
#include "engine/core/Rect2i.h"
#include "engine/core/Vector2.h"
#include "engine/render/GpuTextureReleaser.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Texture : public Texture2D, public std::enable_shared_from_this<Texture> {
public:
    // Use create(): textures are shared by the items that draw them.
    explicit Texture(Image image);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    [[nodiscard]] static std::shared_ptr<Texture> create(Image image);
    // Loads a PNG or WebP file; null (and the reason in *error) when it cannot.
    [[nodiscard]] static std::shared_ptr<Texture> load(const std::string& path, std::string* error = nullptr);

    [[nodiscard]] Vector2 get_size() const override { return _size.to_float(); }
    [[nodiscard]] Vector2i get_sizei() const { return _size; }
    [[nodiscard]] const Texture* get_source() const override { return this; }
    [[nodiscard]] Rect2 get_source_region() const override { return {Vector2{}, get_size()}; }
    [[nodiscard]] Image get_image() const override { return _image; }
    // The kept picture, without copying.
    [[nodiscard]] const Image& image() const { return _image; }

    // Replaces the whole picture (the size may change).
    void update(Image image);
    // Copies `src` into the picture at `at` (clipped); only that rectangle is re-uploaded.
    void update_region(const Image& src, Vector2i at);

    // Bumped by every change; lets caches (and tests) see that a texture changed.
    [[nodiscard]] std::uint64_t get_version() const { return _version; }
    // The rectangle changed since the last upload (empty when the GPU copy is current).
    [[nodiscard]] Rect2i get_dirty_rect() const { return _dirty_rect; }
    [[nodiscard]] bool needs_full_upload() const { return _needs_full_upload; }
    [[nodiscard]] std::size_t byte_size() const { return _image.get_data().size(); }

    // --- for the renderer ---
    // Drawn into by the renderer (a view's picture); never uploaded from the image.
    [[nodiscard]] virtual bool is_render_target() const { return false; }
    // Its pixels live on the GPU once drawn (GpuPageTexture.h); uploaded by its own path.
    [[nodiscard]] virtual bool keeps_pixels_on_gpu() const { return false; }
    [[nodiscard]] std::uint32_t gl_id() const { return _gl_id; }
    [[nodiscard]] Vector2i gl_size() const { return _gl_size; }
    // The renderer records its GPU copy; the releaser frees it when the texture goes.
    // (Const: the GPU copy is a cache of the picture, not part of its value.)
    void set_gpu_copy(std::uint32_t gl_id, Vector2i size, std::weak_ptr<GpuTextureReleaser> releaser,
                      int bytes_per_pixel = 4) const;
    // What the GPU copy takes, as the renderer counted it when it made the copy.
    [[nodiscard]] std::uint64_t gl_bytes() const {
        return static_cast<std::uint64_t>(_gl_size.x) * _gl_size.y * _gl_bytes_per_pixel;
    }
    void mark_uploaded() const;
    // Whether the GPU copy was made by this renderer. An id left by a renderer that is gone names
    // nothing, or another picture, in this renderer's context. (One renderer lives at a time.)
    [[nodiscard]] bool gpu_copy_made_by(const GpuTextureReleaser* releaser) const;

protected:
    // A size with no pixels kept (a view's picture lives on the GPU only).
    void set_size_without_pixels(Vector2i size) {
        _image = Image{};
        _size = size;
        ++_version;
    }
    // New pixels drawn into it by the renderer (no image changes).
    void note_drawn() { ++_version; }

private:
    Image _image;
    Vector2i _size;  // the picture's, also when no pixels are kept
    std::uint64_t _version = 1;
    mutable Rect2i _dirty_rect;
    mutable bool _needs_full_upload = true;
    mutable std::uint32_t _gl_id = 0;
    mutable Vector2i _gl_size;
    mutable std::uint8_t _gl_bytes_per_pixel = 4;
    mutable std::weak_ptr<GpuTextureReleaser> _releaser;
    mutable const GpuTextureReleaser* _made_by = nullptr;  // compared on every bind; `_releaser` says it still lives
};

}  // namespace engine
