#pragma once
// The process-wide warm-up of the world's shared assets: the one-off work on the
// master tileset (its pictures loaded on loader threads, its sources packed onto atlas
// pages by a worker task, or its baked pages copied into memory; its opaque tiles; its
// light and water materials) done a few milliseconds a frame while the player is
// still in the menus, and the game scene's parts loaded while entering the world.
// Changing the shared tileset while chunks are drawn makes every tile layer rebuild,
// so all of it is finished before the first chunk: `finish_now` does what is left at
// once. Main thread only, apart from the loads and the compose task.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Mutex.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/core/WorkerPool.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "src/world/map_chunk.h"
#include "src/world/texture_atlas.h"

namespace engine {
class ResourceLoader;
class ResourcePackSet;
class Resource;
class TileSet;
}  // namespace engine

namespace game {

class WorldAssets : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "WorldAssets";
    static constexpr std::string_view GAME_SCENE = "scenes/game/Game";
    static constexpr std::int64_t IDLE_BUDGET_US = 3000;
    static constexpr std::int64_t HURRY_BUDGET_US = 24000;
    static constexpr int IDLE_TEXTURES_IN_FLIGHT = 2;
    static constexpr int HURRY_TEXTURES_IN_FLIGHT = 32;
    static constexpr int HURRY_PAGES_IN_FLIGHT = 2;
    static constexpr int PAGE_COPY_ROWS = 64;
    static constexpr std::int64_t LOAD_ASK_GAP_US = 200;
    static constexpr double SCENE_SHARE = 0.15;

    enum Step { IDLE, TEXTURES, LOAD, READ, COMPOSE, UPLOAD, INSTALL, PAGES, OPAQUE, MATERIALS, DONE };
    // Each step's share of the tileset progress (IDLE and DONE count nothing).
    static constexpr std::array<double, 11> STEP_WEIGHT = {0.0,  0.11, 0.5,  0.09, 0.15, 0.07,
                                                           0.01, 0.17, 0.04, 0.03, 0.0};
    [[nodiscard]] static bool is_packing_step(Step step) { return step >= READ && step <= INSTALL; }

    // What the world's light and water code installs on the tileset's tiles before any
    // map is drawn; the game plugs its own in (tests plug stand-ins).
    struct MaterialHooks {
        std::function<int(engine::TileSet&, int source_id)> prime_water;
        std::function<std::shared_ptr<engine::Material>()> emitter_material;
    };
    // A packaged scene handed out by the warm-up.
    using SceneFactory = engine::SceneFactory;

    WorldAssets();
    ~WorldAssets() override;

    // The tileset description file and the files it is read from (the packaged data unless set).
    void set_tileset_path(std::string path) { _tileset_path = std::move(path); }
    void set_files(const engine::ResourcePackSet* files) { _files_override = files; }
    void set_material_hooks(MaterialHooks hooks) { _hooks = std::move(hooks); }

    void warm_up();
    void set_hurry(bool hurry);
    [[nodiscard]] bool get_hurry() const { return _hurry; }
    [[nodiscard]] double progress() const;
    [[nodiscard]] double tileset_progress() const;
    [[nodiscard]] bool is_ready() const { return _step == DONE && _scene_loaded; }
    void finish_now();
    [[nodiscard]] SceneFactory game_scene();

    // The warmed-up tileset (none before LOAD, or when there is none to load).
    [[nodiscard]] const std::shared_ptr<engine::TileSet>& tile_set() const { return _tileset; }
    [[nodiscard]] Step step() const { return _step; }
    [[nodiscard]] bool is_working() const { return is_processing(); }
    [[nodiscard]] bool pictures_are_baked() const { return _baked; }
    [[nodiscard]] std::size_t pictures_in_flight() const { return _in_flight.size(); }
    [[nodiscard]] std::size_t pictures_requested() const { return _cursor; }
    [[nodiscard]] std::size_t picture_count() const { return _pictures.size(); }

    // The tileset progress of a state: the weights of the steps before `step` and its
    // fraction, over the weights of the steps the path counts.
    [[nodiscard]] static double progress_of(Step step, double fraction, bool baked);

    void _process(double delta) override;

protected:
    // The monotonic clock the budgets are read on (tests may stand the clock still).
    [[nodiscard]] virtual std::int64_t now_us() const;

private:
    void _start_tileset();
    // Runs steps until the deadline (negative: none, blocking); true when DONE.
    bool _advance(std::int64_t deadline_us);
    bool _step_textures(std::int64_t deadline_us);
    bool _step_load(std::int64_t deadline_us);
    bool _step_compose(bool blocking);
    bool _step_pages(std::int64_t deadline_us);
    bool _copy_page(const engine::TextureRef& page, std::int64_t deadline_us);
    void _step_opaque();
    void _step_materials();
    bool _load_scene_parts(std::int64_t deadline_us);
    void _collect_scene_paths();
    [[nodiscard]] double _fraction() const;
    [[nodiscard]] double _scene_progress() const;
    [[nodiscard]] int _allowed_in_flight(bool blocking) const;
    engine::ResourceLoader& _loader();
    void _wait_for_threads();

    std::string _tileset_path;
    const engine::ResourcePackSet* _files_override = nullptr;
    std::unique_ptr<engine::ResourcePackSet> _files;
    std::unique_ptr<engine::ResourceLoader> _resources;
    MaterialHooks _hooks;

    Step _step = IDLE;
    bool _hurry = false;
    std::uint64_t _start_ms = 0;
    std::vector<std::string> _pictures;
    std::size_t _cursor = 0;
    std::vector<std::string> _in_flight;
    std::vector<std::shared_ptr<engine::Resource>> _held;
    bool _baked = false;
    bool _tileset_requested = false;
    double _tileset_load_progress = 0.0;
    std::shared_ptr<engine::TileSet> _tileset;
    std::optional<TilesetPackJob> _job;
    std::unique_ptr<engine::WorkerPool> _pool;
    engine::WorkerPool::TaskId _compose_task = 0;
    mutable engine::Mutex _composed_mutex;
    std::size_t _composed = 0;  // under _composed_mutex
    std::size_t _compose_sources = 0;
    std::vector<engine::TextureRef> _baked_pages;
    std::size_t _page_index = 0;
    std::optional<engine::Image> _page_fetched;
    engine::Image _page_copy;
    int _page_row = 0;
    int _source_cursor = 0;
    OpaqueTileSet _opaque;

    std::vector<std::string> _scene_paths;
    bool _scene_paths_collected = false;
    std::size_t _scene_cursor = 0;
    std::vector<std::shared_ptr<engine::Resource>> _scene_parts;
    bool _scene_loaded = false;
    SceneFactory _scene;
};

}  // namespace game
