#pragma once
// The triangles of items whose drawing seldom changes (CanvasItem::set_draw_retained), kept
// in a store (the GL backend's buffer) and redrawn by handle: while an item's commands, its
// place on its canvas, the canvas's scale, its filter and material stay as they were, a frame
// only hands the batcher the kept spans, and the camera, the modulate and the snapping are
// applied as they are drawn. An item is kept once it drew the same twice in a row (drawing
// that changes every frame keeps streaming); a change rebuilds that item alone. GL-free.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/render/Batcher.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/DrawnQuads.h"
#include "engine/render/RecordingCanvas.h"

namespace engine {

// Where kept triangles live.
class RetainedStore {
public:
    struct Range {
        std::uint32_t first_vertex = 0, vertex_count = 0, first_index = 0, index_count = 0;
        std::int32_t base_vertex = 0;  // added to the stored indices when drawn
    };
    virtual ~RetainedStore() = default;
    // Copies the triangles in (indices relative to the first vertex); none when full.
    virtual std::optional<Range> keep(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) = 0;
    // The range is free again (not before the frames that drew it are done).
    virtual void release(const Range& range) = 0;
};

class RetainedItems {
public:
    // An item not drawn for this many frames gives its room back.
    static constexpr std::uint64_t UNDRAWN_FRAMES = 600;
    // A kept item of at most this many triangles (a picture or two) is streamed for a frame
    // when only a streamed batch of its state could take it: making them again costs less than
    // a draw, where a tile quadrant's would not.
    static constexpr std::uint64_t JOINS_STREAMED_TRIANGLES = 8;

    explicit RetainedItems(RetainedStore& store) : _store(store) {}
    ~RetainedItems();
    RetainedItems(const RetainedItems&) = delete;
    RetainedItems& operator=(const RetainedItems&) = delete;

    // Draws the item's kept spans through `batcher`, building them first when its drawing
    // changed; false when the item is to be streamed this frame (nothing was drawn).
    bool draw(const DrawItem& item, Batcher& batcher, bool snap);
    // Ends a frame: items gone, or long undrawn, give their room back.
    void end_frame();

    struct Counts {
        std::uint64_t items = 0;      // drawn from kept spans
        std::uint64_t commands = 0;   // their recorded commands
        std::uint64_t triangles = 0;  // their triangles
        std::uint64_t builds = 0;     // items whose spans were built
    };
    [[nodiscard]] const Counts& counts() const { return _counts; }
    void reset_counts() { _counts = {}; }
    [[nodiscard]] std::size_t kept_items() const;
    // Every build so far (tests: a change rebuilds only what changed).
    [[nodiscard]] std::uint64_t total_builds() const { return _total_builds; }
    // Kept items drawn are also taken into `quads` (null: not kept); turned on, every item
    // is built again, so that each holds its quads.
    void set_drawn_quads(DrawnQuads* quads);

private:
    struct Key {
        std::uint64_t version = 0;
        Transform2D local;
        Vector2 canvas_x, canvas_y;  // the canvas's scale: line widths and feathers are in view pixels
        TextureFilter filter = TextureFilter::LINEAR;
        const Material* material = nullptr;
        const Material* drawn_with = nullptr;  // the shared material a batched one draws as
        BlendMode blend = BlendMode::MIX;
        DrawParams params{};
        bool operator==(const Key&) const = default;
    };
    struct Batch {
        BatchState state;
        Vector2 texture_size;  // the coordinates were made for this size
        RetainedSpan span;
        Rect2 bounds;  // of its triangles, in canvas space
    };
    struct Entry {
        ObjectRef<Node> item;
        Key key;
        bool kept = false;      // `batches` and `range` are in the store
        bool streams = false;   // this drawing cannot be kept (text, no room)
        RetainedStore::Range range;
        std::vector<Batch> batches;
        std::uint64_t commands = 0, triangles = 0;
        std::shared_ptr<const std::vector<DrawnQuads::Quad>> quads;  // canvas space, while drawn quads are kept
        std::uint64_t last_frame = 0;
        InstanceId id = 0;
        std::size_t place_in_order = 0;  // where it was drawn in the last frame's order
    };
    // Collects one item's triangles by state, indices relative to the item's first vertex.
    class Collector : public GeometrySink {
    public:
        void set_state(const BatchState& state) override { _state = state; }
        void add_triangles(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) override;
        void clear();
        struct Run {
            BatchState state;
            std::uint32_t first_index = 0, index_count = 0;
        };
        std::vector<CanvasVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<Run> runs;

    private:
        BatchState _state;
    };
    // The bounds of a run's triangles (canvas space), and of bounds drawn at `place` (view pixels).
    [[nodiscard]] Rect2 bounds_of(const Collector::Run& run) const;
    [[nodiscard]] static Rect2 in_view(const Rect2& bounds, const RetainedPlacement& place);

    // The item's entry: found at the cursor when items come in last frame's order (the usual
    // case), else looked up; null when new.
    Entry* find(InstanceId id);
    [[nodiscard]] static Key key_of(const DrawItem& item);
    [[nodiscard]] static bool keepable(const CanvasItem& item);
    [[nodiscard]] bool current(const Entry& entry) const;
    void build(Entry& entry, const DrawItem& item);
    void drop(Entry& entry);

    RetainedStore& _store;
    std::unordered_map<InstanceId, std::unique_ptr<Entry>> _entries;
    std::vector<Entry*> _order, _next_order;  // entries in the last frame's and this frame's draw order
    std::size_t _cursor = 0;
    Collector _collector;
    CanvasGeometry _geometry{_collector};
    Counts _counts;
    std::uint64_t _frame = 0;
    std::uint64_t _serial = 0;
    std::uint64_t _total_builds = 0;
    DrawnQuads* _quads = nullptr;
};

}  // namespace engine
