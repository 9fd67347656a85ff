#pragma once
// Fixed review pictures of the authored map "gpt-atra": the whole packaged map is built once
// (without map objects), then ten views are photographed at set hours and weathers, each after
// the map has finished streaming, and "capture-views.json" lists them.
//
//   client --headless-render --tool map_review_capture -- /abs/out
//
// Prints "MAP_REVIEW_LOADED map=gpt-atra chunks=%d"; exit 0 done, 1 "MAP_REVIEW FAIL: …" (no
// renderer, no map folder, a view over no built chunk, a failed write, streaming past 30 s),
// 2 without exactly one absolute folder (nothing written then).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "tools/dev/saved_map_capture.h"

namespace tools {

class MapReviewCapture : public SavedMapCapture {
public:
    static constexpr std::string_view NAME = "map_review_capture";
    static constexpr std::string_view TAG = "MAP_REVIEW";
    static constexpr std::string_view LOADED_TAG = "MAP_REVIEW_LOADED";
    static constexpr std::string_view MAP = "gpt-atra";
    static constexpr std::string_view MANIFEST = "capture-views.json";
    static constexpr engine::Vector2i DEFAULT_SIZE{1536, 1152};

    struct View {
        std::string name;
        engine::Vector2i focus;
        double zoom = 1.0;
        double hour = 12.0;
        std::optional<engine::Vector2i> size;  // the default size when absent
        bool weather = false;                  // the stormy preview
        bool fog_review = false;               // the calm preview
    };

    [[nodiscard]] static const std::vector<View>& views();
    // The manifest's record: {map, views, loaded_chunks}, cells and sizes written "(x, y)".
    [[nodiscard]] static engine::Value manifest(const std::vector<View>& views, int loaded_chunks);
    // The manifest as written: keys sorted, two spaces per level.
    [[nodiscard]] static std::string manifest_text(const engine::Value& manifest);
    // Whether a view of this focus, zoom and size shows any cell of the chunk (cx, cy).
    [[nodiscard]] static bool view_shows_chunk(const View& view, int chunk_x, int chunk_y);

    [[nodiscard]] int run(ToolRun& run) override;

protected:
    [[nodiscard]] std::string_view _tag() const override { return TAG; }
    void _run() override;

private:
    void _build_authored_map(const std::string& folder);
    void _start_view(std::size_t index);
    void _finish_views();
};

}  // namespace tools
