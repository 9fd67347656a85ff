#pragma once
// Holds one view's batches instead of drawing them at once, with a signature of everything
// they would put on screen. A window whose picture did not change since it was last drawn
// need not draw and present it again (an idle screen then costs next to nothing).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/CanvasGeometry.h"
#include "engine/render/RetainedSpan.h"
#include "engine/render/TextureReach.h"

namespace engine {

class FrameRecorder {
public:
    using Submit = std::function<void(const BatchState&, std::span<const CanvasVertex>, std::span<const std::uint32_t>)>;
    using SubmitRetained =
        std::function<void(const BatchState&, const RetainedPlacement&, std::span<const RetainedSpan>)>;

    void clear();
    // The batcher's submit function while recording.
    void record(const BatchState& state, std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices);
    // A batch of kept triangles: known by its spans' builds and its placement.
    void record_retained(const BatchState& state, const RetainedPlacement& place, std::span<const RetainedSpan> spans);
    // Sends every recorded batch, in order.
    void replay(const Submit& submit, const SubmitRetained& submit_retained = {}) const;

    // Mixes a value that is not geometry (the view's size, its clear colour) into the signature.
    void note(std::uint64_t value);
    [[nodiscard]] std::uint64_t signature() const { return _signature; }
    // False when something drawn may change without the geometry changing: a light map, or a
    // shader that copies the screen. A shader material is known by its parameters (and the
    // time, when its shader reads it); another view's picture by the count of its draws.
    [[nodiscard]] bool repeatable() const { return _repeatable; }
    // The time shaders see in this frame.
    void set_time(double seconds) { _time = seconds; }

    // Where another view's picture changed between two of its versions, in its pixels, as the
    // parts it was redrawn in (nullopt: not known, so anywhere; none: nowhere).
    using PictureChange =
        std::function<std::optional<std::vector<Rect2>>(const Texture*, std::uint64_t from, std::uint64_t to)>;
    // Where this recording draws differently from `before` (the same view's last drawn one), in
    // view pixels: the triangles that moved or changed, old and new places both; a batch whose
    // picture or parameters changed, where it draws; a sampled view's change where its reach
    // says. nullopt when the two are not alike enough to tell (batches added, removed or
    // changed in kind, kept triangles changed): the whole view.
    [[nodiscard]] std::optional<Rect2> changed_since(const FrameRecorder& before, const PictureChange& picture) const;
    // The same change as at most `most` rectangles (changes far apart stay apart, so a clock in
    // one corner and a bobbing item in another redraw two small parts, not the box around both).
    [[nodiscard]] std::optional<std::vector<Rect2>> changed_parts(const FrameRecorder& before,
                                                                  const PictureChange& picture,
                                                                  std::size_t most) const;
    // Sends only the batches that can draw inside `part` (kept triangles always: their bounds are
    // not known here).
    void replay_part(const Rect2& part, const Submit& submit, const SubmitRetained& submit_retained) const;
    // The name a material gives the reach of the picture its items draw (TEXTURE in the shader).
    static constexpr std::string_view OWN_PICTURE = "TEXTURE";

private:
    struct Batch {
        BatchState state;
        std::size_t first_vertex = 0, vertex_count = 0, first_index = 0, index_count = 0;
        bool retained = false;  // first_index and index_count count spans
        RetainedPlacement place;
        Rect2 bounds;                      // of its vertices (streamed)
        std::uint64_t texture = 0;         // the picture's key, its change count included
        std::uint64_t own_version = 0;     // the picture's change count
        std::uint64_t placed = 0;          // kept triangles: their spans and placement
        std::size_t first_param = 0, param_count = 0;
        std::optional<TextureReach> own_reach;  // of its own picture, when the material declares it
    };
    // One shader parameter as the material had it when the batch was recorded.
    struct Param {
        std::uint64_t name = 0, value = 0;
        const Texture* picture = nullptr;  // a sampled picture, and its change count
        std::uint64_t version = 0;
        std::optional<TextureReach> reach;
    };
    // Adds where the batch draws differently to `parts`; false when that is not known (anywhere).
    [[nodiscard]] bool batch_changed(const FrameRecorder& before, const Batch& was, const Batch& now,
                                     const PictureChange& picture, std::vector<Rect2>& parts) const;
    void mix(const void* data, std::size_t bytes);
    void mix_state(const BatchState& state);
    void mix_material(const Material& material);

    std::vector<Batch> _batches;
    std::vector<CanvasVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<RetainedSpan> _spans;
    std::vector<Param> _params;
    std::size_t _material_first_param = 0, _material_param_count = 0;
    std::uint64_t _signature = 0;
    bool _repeatable = true;
    double _time = 0.0;
    const Material* _last_material = nullptr;  // consecutive batches of one material mix it once
};

}  // namespace engine
