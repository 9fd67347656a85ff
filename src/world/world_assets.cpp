/*
 * Prepares the master tileset and the game scene in small pieces, driven by a step machine.
 * _process gives _advance a deadline, and _advance runs the current step until the time is spent,
 * the step must wait, or DONE is reached; a negative deadline means run to the end without
 * pausing. Pictures come first, then the tileset built from them, then either packing or copying
 * baked pages, then opaque tiles and materials. Each step leaves its cursor in members, so the
 * next frame resumes there. Scene parts load separately, after the tileset's turn in the frame.
 */
#include "src/world/world_assets.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/tile/TileData.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "engine/tile/TileSetDescription.h"
#include "src/core/log.h"
#include "src/world/tileset_utils.h"

namespace game {

using engine::Resource;
using engine::ResourceLoader;
using engine::Value;

namespace {

// Wraps a texture so that the loader can pass it around as a Resource; TileSetFormat::decode picks
// these out of its dependencies with a dynamic_cast.
struct TextureResource : Resource {
    std::shared_ptr<engine::Texture> texture;
};

struct TileSetResource : Resource {
    std::shared_ptr<engine::TileSet> tile_set;
};

// The match is case-sensitive, so "a.PNG" is not taken for a picture.
bool is_picture_path(std::string_view path) { return path.ends_with(".png") || path.ends_with(".webp"); }

// Tileset pictures, decoded on the loader's threads.
class PictureFormat : public engine::ResourceLoaderFormat {
public:
    [[nodiscard]] bool handles(std::string_view path) const override { return is_picture_path(path); }
    // Unreadable bytes and undecodable pictures both give null, which the texture step drops
    // without stopping the warm-up.
    [[nodiscard]] std::shared_ptr<Resource> decode(const engine::ResourceLoadContext& context) const override {
        const std::optional<std::string> bytes = context.read();
        if (!bytes) return nullptr;
        std::optional<engine::Image> picture = engine::Image::load_from_memory(
            {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
        if (!picture) return nullptr;
        auto resource = std::make_shared<TextureResource>();
        resource->texture = engine::Texture::create(std::move(*picture));
        return resource;
    }
};

// The master tileset's description; its pictures are its dependencies.
class TileSetFormat : public engine::ResourceLoaderFormat {
public:
    explicit TileSetFormat(std::string path) : _path(std::move(path)) {}
    // Answers for one exact path, fixed when the loader is built, so the tileset's path has to be
    // set before the first call to _loader.
    [[nodiscard]] bool handles(std::string_view path) const override { return path == _path; }
    // Lists each picture once, in order of first use: sources using a.png, b.png and a.png give
    // a.png, b.png. A missing or malformed description gives an empty list.
    [[nodiscard]] std::vector<std::string> dependencies(std::string_view path,
                                                        const engine::ResourcePackSet& files) const override {
        std::vector<std::string> out;
        const std::optional<std::string> text = files.read(path);
        // Starts false so that a file that could not be read is treated like one that does not
        // parse.
        bool ok = false;
        const Value description = text ? engine::val::parse(*text, &ok) : Value();
        if (!ok || !description.contains("sources") || !description["sources"].is_array()) return out;
        for (const Value& source : description["sources"]) {
            if (!source.is_object()) continue;
            const std::string picture = source.value("texture", std::string());
            if (!picture.empty() && std::find(out.begin(), out.end(), picture) == out.end()) out.push_back(picture);
        }
        return out;
    }
    [[nodiscard]] std::shared_ptr<Resource> decode(const engine::ResourceLoadContext& context) const override {
        const std::optional<std::string> text = context.read();
        bool ok = false;
        const Value description = text ? engine::val::parse(*text, &ok) : Value();
        if (!ok) return nullptr;
        // Indexes the pictures already decoded by their path, so that the tileset's sources share
        // those textures and nothing is decoded twice.
        std::unordered_map<std::string, engine::TextureRef> loaded;
        for (const auto& dependency : context.dependencies)
            if (const auto* picture = dynamic_cast<const TextureResource*>(dependency.get()))
                loaded[dependency->get_path()] = picture->texture;
        const engine::ResourcePackSet* files = context.files;
        auto tile_set = engine::TileSetDescription::from_value(
            description, nullptr, [&loaded, files](const std::string& path) -> engine::TextureRef {
                if (const auto it = loaded.find(path); it != loaded.end()) return it->second;
                // Reached when a picture did not arrive as a dependency; it is then read and
                // decoded here, on whichever thread runs this load.
                const std::optional<std::string> bytes = files->read(path);
                if (!bytes) return nullptr;
                auto picture = engine::Image::load_from_memory(
                    {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
                return picture ? engine::Texture::create(std::move(*picture)) : nullptr;
            });
        if (!tile_set) return nullptr;
        auto resource = std::make_shared<TileSetResource>();
        resource->tile_set = std::move(tile_set);
        return resource;
    }

private:
    std::string _path;
};

}  // namespace

WorldAssets::WorldAssets()
    : engine::Node(std::string(NODE_NAME)), _tileset_path(TilesetUtils::MASTER_TILESET_FILE) {}

WorldAssets::~WorldAssets() { _wait_for_threads(); }

// The compose task uses this object and the pack job, so it has to end before the members are
// destroyed. A tileset load still under way is collected too and its result discarded.
void WorldAssets::_wait_for_threads() {
    if (_compose_task && _pool) _pool->wait_for_task(_compose_task);
    _compose_task = 0;
    if (_tileset_requested && _resources) (void)_resources->load_threaded_get(_tileset_path);
    _tileset_requested = false;
}

std::int64_t WorldAssets::now_us() const { return static_cast<std::int64_t>(engine::Clock::ticks_usec()); }

// Built on first use from the path and files set by then; later calls to the setters do not alter
// an existing loader.
ResourceLoader& WorldAssets::_loader() {
    if (!_resources) {
        const engine::ResourcePackSet* files = _files_override;
        if (!files) {
            _files = std::make_unique<engine::ResourcePackSet>(engine::Paths::data_root());
            files = _files.get();
        }
        _resources = std::make_unique<ResourceLoader>(*files);
        _resources->add_format(std::make_unique<TileSetFormat>(_tileset_path));
        _resources->add_format(std::make_unique<PictureFormat>());
    }
    return *_resources;
}

// --- the public face ---

void WorldAssets::warm_up() {
    if (_start_ms == 0) {
        // Zero stands for "not started", so a clock that still reads 0 is stored as 1.
        _start_ms = std::max<std::uint64_t>(1, engine::Clock::ticks_msec());
        _start_tileset();
    }
    // Also restarts processing that had stopped with the tileset done but the scene not loaded,
    // which is how hurrying later gets the scene in.
    if (!is_ready()) set_process(true);
}

// Hurrying starts the warm-up if nothing has yet. Ending the hurry only lowers the budgets and
// holds back the scene parts.
void WorldAssets::set_hurry(bool hurry) {
    _hurry = hurry;
    if (hurry) warm_up();
}

// Blocks until the tileset steps are DONE, from whatever step they had reached. The scene is not
// part of this; game_scene loads that.
void WorldAssets::finish_now() {
    if (_step == IDLE) {
        if (_start_ms == 0) _start_ms = std::max<std::uint64_t>(1, engine::Clock::ticks_msec());
        _start_tileset();
    }
    _advance(-1);
}

// Loads whatever parts are left, without a time limit. The factory is empty when no scene tree has
// the scene registered, so test it before calling.
WorldAssets::SceneFactory WorldAssets::game_scene() {
    if (!_scene_loaded) _load_scene_parts(-1);
    return _scene;
}

// --- progress ---

double WorldAssets::progress_of(Step step, double fraction, bool baked) {
    if (step == DONE) return 1.0;
    double before = 0.0;
    double total = 0.0;
    for (int s = TEXTURES; s < DONE; ++s) {
        const auto at = static_cast<Step>(s);
        const bool counted = baked ? !is_packing_step(at) : at != PAGES;
        if (!counted) continue;
        total += STEP_WEIGHT[static_cast<std::size_t>(s)];
        if (s < step) before += STEP_WEIGHT[static_cast<std::size_t>(s)];
    }
    const bool current_counted = step != IDLE && (baked ? !is_packing_step(step) : step != PAGES);
    const double current = current_counted ? STEP_WEIGHT[static_cast<std::size_t>(step)] * fraction : 0.0;
    return (before + current) / std::max(total, 1e-9);
}

double WorldAssets::_fraction() const {
    // The floor of 1 keeps an empty list from dividing by zero; it reads as 0 done.
    const auto ratio = [](double done, double of) { return done / std::max(of, 1.0); };
    switch (_step) {
        // Requested less in flight is what has arrived: 10 requested, 3 still flying and 20 in all
        // give 0.35.
        case TEXTURES: return ratio(static_cast<double>(_cursor - _in_flight.size()), static_cast<double>(_pictures.size()));
        case LOAD: return _tileset_load_progress;
        case READ: return _job ? TextureAtlas::pack_read_fraction(*_job) : 0.0;
        case COMPOSE: {
            // The worker writes this counter while the main thread reads it, so both sides take
            // the lock.
            engine::MutexLock lock(_composed_mutex);
            return ratio(static_cast<double>(_composed), static_cast<double>(_compose_sources));
        }
        case UPLOAD: return _job ? TextureAtlas::pack_upload_fraction(*_job) : 0.0;
        case PAGES: return ratio(static_cast<double>(_page_index), static_cast<double>(_baked_pages.size()));
        case OPAQUE:
        case MATERIALS:
            return ratio(_source_cursor, _tileset ? _tileset->get_source_count() : 0);
        default: return 0.0;
    }
}

double WorldAssets::tileset_progress() const {
    if (_step == IDLE) return 0.0;
    return progress_of(_step, _fraction(), _baked);
}

double WorldAssets::_scene_progress() const {
    if (_scene_loaded) return 1.0;
    if (_scene_paths.empty()) return 0.0;
    return static_cast<double>(_scene_cursor) / static_cast<double>(_scene_paths.size());
}

// The tileset fills the first 85 percent and the scene the rest, so a finished tileset with no
// scene part loaded shows 0.85.
double WorldAssets::progress() const { return tileset_progress() * (1.0 - SCENE_SHARE) + _scene_progress() * SCENE_SHARE; }

// --- per frame ---

void WorldAssets::_process(double /*delta*/) {
    // One deadline serves both kinds of work in a frame; scene parts get what the tileset steps
    // leave.
    const std::int64_t deadline = now_us() + (_hurry ? HURRY_BUDGET_US : IDLE_BUDGET_US);
    // The check on DONE makes the ready message appear once, in the frame in which the last step
    // ends.
    if (_step != DONE && _advance(deadline)) {
        if (Log* log = Log::get())
            log->info("world_assets_ready", {{"ms", engine::Clock::ticks_msec() - std::min(_start_ms, engine::Clock::ticks_msec())}});
    }
    if (_hurry && !_scene_loaded) _load_scene_parts(deadline);
    // Without hurry, processing stops at DONE even though the scene is not loaded; set_hurry turns
    // it on again.
    if (_step == DONE && (_scene_loaded || !_hurry)) set_process(false);
}

// --- the tileset steps ---

void WorldAssets::_start_tileset() {
    if (_step != IDLE) return;
    ResourceLoader& loader = _loader();
    // With no tileset file there is nothing to prepare: the machine goes straight to DONE and
    // tile_set stays null, so users of it must allow for null.
    if (!loader.exists(_tileset_path)) {
        _step = DONE;
        return;
    }
    _step = TEXTURES;
    for (const std::string& entry : loader.get_dependencies(_tileset_path)) {
        std::string path = entry;
        // An entry may hold three parts split by "::", of which the last is the path:
        // "x::y::tiles.png" gives "tiles.png". With a single separator the path becomes empty and
        // the entry is skipped.
        if (const auto first = entry.find("::"); first != std::string::npos) {
            const auto second = entry.find("::", first + 2);
            path = second == std::string::npos ? "" : entry.substr(second + 2);
        }
        if (path.empty() || !is_picture_path(path) || !loader.exists(path)) continue;
        _pictures.push_back(path);
        // One picture from the baked folder is enough to mark the whole tileset as baked, which
        // changes the progress weights and the number of requests in flight.
        if (path.starts_with(TextureAtlas::BAKED_DIR)) _baked = true;
    }
}

// Zero when blocking, so that no new request is made and the tileset's own load reads the
// remaining pictures.
int WorldAssets::_allowed_in_flight(bool blocking) const {
    if (blocking) return 0;
    if (!_hurry) return IDLE_TEXTURES_IN_FLIGHT;
    return _baked ? HURRY_PAGES_IN_FLIGHT : HURRY_TEXTURES_IN_FLIGHT;
}

// Runs pieces of work until a step asks to stop or the clock passes the deadline. The clock is
// read after a piece, so each call does at least one and may overrun by its length.
bool WorldAssets::_advance(std::int64_t deadline_us) {
    const bool blocking = deadline_us < 0;
    while (_step != DONE) {
        bool go_on = true;
        switch (_step) {
            case IDLE: return false;
            case TEXTURES: go_on = _step_textures(deadline_us); break;
            case LOAD: go_on = _step_load(deadline_us); break;
            case READ:
                // A false result means the sources are not all read yet; the step stays the same
                // and the clock check below decides whether to go on.
                if (TextureAtlas::read_pack_sources(*_job, deadline_us)) _step = COMPOSE;
                break;
            case COMPOSE: go_on = _step_compose(blocking); break;
            case UPLOAD:
                if (TextureAtlas::upload_pack_page(*_job)) _step = INSTALL;
                else go_on = blocking;  // one page reaches the graphics card per frame
                break;
            case INSTALL:
                // The job is released only once the pack is fully installed in the tileset, since
                // each call before that still works on it.
                if (TextureAtlas::finish_tileset_pack(*_job, *_tileset, deadline_us)) {
                    _job.reset();
                    _step = OPAQUE;
                }
                break;
            case PAGES: go_on = _step_pages(deadline_us); break;
            case OPAQUE: _step_opaque(); break;
            case MATERIALS: _step_materials(); break;
            case DONE: break;
        }
        if (!go_on) return false;
        // Reaching DONE just as the time runs out still returns true, so that _process reports it.
        if (!blocking && now_us() >= deadline_us) return _step == DONE;
    }
    return true;
}

// Collects finished pictures first, which frees slots for the requests that follow. It moves on to
// LOAD when nothing is in flight and, unless blocking, all pictures have been asked for.
bool WorldAssets::_step_textures(std::int64_t deadline_us) {
    const bool blocking = deadline_us < 0;
    ResourceLoader& loader = _loader();
    for (auto it = _in_flight.begin(); it != _in_flight.end();) {
        const auto status = loader.load_threaded_get_status(*it);
        if (blocking || status != ResourceLoader::ThreadLoadStatus::IN_PROGRESS) {
            // Holding the pictures keeps them alive until the tileset that uses them is built; a
            // failed one is null and left out.
            if (auto picture = loader.load_threaded_get(*it)) _held.push_back(std::move(picture));
            it = _in_flight.erase(it);
        } else {
            ++it;
        }
    }
    const auto allowed = static_cast<std::size_t>(_allowed_in_flight(blocking));
    while (_in_flight.size() < allowed && _cursor < _pictures.size() && now_us() < deadline_us) {
        const std::string& path = _pictures[_cursor++];
        if (loader.load_threaded_request(path)) _in_flight.push_back(path);  // refused: the tileset's load reads it
    }
    // Waiting for threads cannot be sped up here, so the frame's turn ends.
    if (!_in_flight.empty()) return false;
    if (!blocking && _cursor < _pictures.size()) return false;  // the rest next frame
    _step = LOAD;
    if (!blocking) {
        // If the request is refused, _step_load loads the tileset directly. If it is accepted, the
        // frame ends to give the loader's thread time.
        _tileset_requested = loader.load_threaded_request(_tileset_path);
        if (_tileset_requested) return false;
    }
    return true;
}

// Takes the finished tileset and chooses the path that follows. A load that fails, or yields
// another kind of resource, ends the warm-up at DONE with a null tileset.
bool WorldAssets::_step_load(std::int64_t deadline_us) {
    ResourceLoader& loader = _loader();
    std::shared_ptr<Resource> loaded;
    if (_tileset_requested) {
        if (deadline_us >= 0) {
            for (;;) {
                const auto status = loader.load_threaded_get_status(_tileset_path, &_tileset_load_progress);
                if (status != ResourceLoader::ThreadLoadStatus::IN_PROGRESS) break;
                if (now_us() >= deadline_us) return false;
                // Sleeping between questions leaves the processor to the loader's threads: at 200
                // microseconds, an idle budget of 3000 allows about 15 questions.
                std::this_thread::sleep_for(std::chrono::microseconds(LOAD_ASK_GAP_US));
            }
        }
        loaded = loader.load_threaded_get(_tileset_path);
        _tileset_requested = false;
    } else {
        loaded = loader.load(_tileset_path);
    }
    _held.clear();  // the tileset holds its pictures now
    const auto* resource = dynamic_cast<const TileSetResource*>(loaded.get());
    _tileset = resource ? resource->tile_set : nullptr;
    // Only the packaged tileset at the standard path becomes the shared one; a tileset from other
    // files or another path stays private to this node.
    if (_tileset && _files_override == nullptr && _tileset_path == TilesetUtils::MASTER_TILESET_FILE) {
        // One master tileset per process: one loaded before the warm-up stays the one everybody draws.
        TilesetUtils::adopt_master_tileset(_tileset);
        _tileset = TilesetUtils::loaded_master_tileset();
    }
    if (!_tileset) {
        _step = DONE;
        return true;
    }
    // A job means the sources need packing. Without one, a baked tileset has its pages copied, and
    // any other goes straight to the opaque tiles.
    _job = TextureAtlas::begin_tileset_pack(_tileset.get());
    if (_job) {
        _step = READ;
    } else if (_tileset->has_meta(TextureAtlas::BAKED_META)) {
        _baked_pages = TextureAtlas::baked_pages(*_tileset);
        _step = PAGES;
    } else {
        _step = OPAQUE;
    }
    return true;
}

// Blocking with no task started composes right here. Otherwise one worker task does it, and later
// calls just ask whether it has finished.
bool WorldAssets::_step_compose(bool blocking) {
    if (!_compose_task && blocking) {
        TextureAtlas::layout_pack(*_job);
        for (std::size_t i = 0; i < TextureAtlas::pack_source_count(*_job); ++i) TextureAtlas::compose_pack_source(*_job, i);
        _step = UPLOAD;
        return true;
    }
    if (!_compose_task) {
        if (!_pool) _pool = std::make_unique<engine::WorkerPool>(1);
        // Counted before the task starts, so the main thread can show progress without touching
        // the job while the worker uses it.
        _compose_sources = TextureAtlas::pack_source_count(*_job);
        TilesetPackJob* job = &*_job;
        // The task touches the job and the counter only; the main thread waits for it once.
        _compose_task = _pool->add_task([this, job] {  // "tileset atlas"
            // The layout must come first, as the sources are composed into the places it assigns.
            TextureAtlas::layout_pack(*job);
            for (std::size_t i = 0; i < TextureAtlas::pack_source_count(*job); ++i) {
                TextureAtlas::compose_pack_source(*job, i);
                engine::MutexLock lock(_composed_mutex);
                _composed = i + 1;
            }
        });
    }
    if (!blocking && !_pool->is_task_completed(_compose_task)) return false;
    // A blocking call waits here for a task that an earlier frame started; otherwise the task is
    // already complete and this only collects it.
    _pool->wait_for_task(_compose_task);
    _compose_task = 0;
    _step = UPLOAD;
    return true;
}

// Goes through the pages in order, and the index moves on only when a page is finished, so a page
// cut off midway is taken up again next frame.
bool WorldAssets::_step_pages(std::int64_t deadline_us) {
    while (_page_index < _baked_pages.size()) {
        if (!_copy_page(_baked_pages[_page_index], deadline_us)) return false;
        ++_page_index;
        if (deadline_us >= 0 && now_us() >= deadline_us) return true;
    }
    _baked_pages.clear();
    _step = OPAQUE;
    return true;
}

// A baked page keeps its pixels in memory from here on, for the readers of tile pixels;
// the copy is made in row slices so that no frame carries a whole page.
bool WorldAssets::_copy_page(const engine::TextureRef& page, std::int64_t deadline_us) {
    auto texture = std::const_pointer_cast<engine::Texture>(std::dynamic_pointer_cast<const engine::Texture>(page));
    // Nothing to copy for a texture of another kind or for a page already registered; true lets
    // the caller go on to the next one.
    if (!texture || TextureAtlas::is_page(texture.get())) return true;
    // A fetched image left from an earlier call means this page is half copied, so fetching and
    // allocating are skipped and the row counter stands.
    if (!_page_fetched) {
        _page_fetched = TextureAtlas::image_of(texture.get());
        if (!_page_fetched) return true;  // unreadable: skipped
        _page_copy = engine::Image(_page_fetched->get_width(), _page_fetched->get_height());
        _page_row = 0;
    }
    while (_page_row < _page_fetched->get_height()) {
        // The last slice takes what is left: a page 100 rows high is copied as 64 and then 36.
        const int rows = std::min(PAGE_COPY_ROWS, _page_fetched->get_height() - _page_row);
        _page_copy.blit_rect(*_page_fetched, {0, _page_row, _page_fetched->get_width(), rows}, {0, _page_row});
        _page_row += rows;
        // Pauses only while rows remain; after the last slice the page is finished even if the
        // time is up.
        if (deadline_us >= 0 && now_us() >= deadline_us && _page_row < _page_fetched->get_height()) return false;
    }
    // The copy moves into the texture before the page is registered, so readers of registered
    // pages find the pixels there. The state is then cleared for the next page.
    texture->update(std::move(_page_copy));
    TextureAtlas::register_page(texture);
    _page_fetched.reset();
    _page_copy = engine::Image();
    return true;
}

// Scans one source per call, so that _advance can check the clock in between. With 5 sources, the
// sixth call stores the set and moves on.
void WorldAssets::_step_opaque() {
    if (_tileset->has_meta(TilesetUtils::OPAQUE_TILES_META)) {
        // The materials step walks the sources with the same cursor, so it must start again from
        // 0.
        _source_cursor = 0;
        _step = MATERIALS;
        return;
    }
    if (_source_cursor < _tileset->get_source_count()) {
        TilesetUtils::add_opaque_tiles(*_tileset, _source_cursor++, _opaque);
        return;
    }
    if (!_tileset->has_meta(TilesetUtils::OPAQUE_TILES_META)) TilesetUtils::store_opaque_tiles(*_tileset, _opaque);
    _source_cursor = 0;
    _step = MATERIALS;
}

// Handles one source per call, like the opaque step, and reaches DONE on the call after the last
// source.
void WorldAssets::_step_materials() {
    if (_source_cursor >= _tileset->get_source_count()) {
        _step = DONE;
        return;
    }
    const int id = _tileset->get_source_id(_source_cursor++);
    // Runs for every source, including those that are skipped below for having no atlas or no
    // emitter material.
    if (_hooks.prime_water) _hooks.prime_water(*_tileset, id);
    const std::shared_ptr<engine::Material> emitter = _hooks.emitter_material ? _hooks.emitter_material() : nullptr;
    engine::TileSetAtlasSource* source = _tileset->get_atlas_source(id);
    if (!source || !emitter) return;
    for (int i = 0; i < source->get_tiles_count(); ++i) {
        // Only the base alternative is given the material; variants made for y-sorting copy it
        // from there when they are created or refreshed.
        engine::TileData* tile = source->get_tile_data(source->get_tile_id(i), 0);
        // A tile that already has the material is left alone, since a change to a shared tile can
        // make drawn layers rebuild.
        if (tile && TilesetUtils::get_tile_light_energy(tile) > 0.0f && tile->get_material() != emitter)
            tile->set_material(emitter);
    }
}

// --- the game scene ---

void WorldAssets::_collect_scene_paths() {
    _scene_paths_collected = true;
    ResourceLoader& loader = _loader();
    std::unordered_set<std::string> seen;
    // Depth first, leaves first, each path once; the scene itself last.
    std::function<void(const std::string&, int)> visit = [&](const std::string& path, int depth) {
        // A path is marked as seen before its dependencies are visited, so a cycle ends here. If A
        // needs B and C, and both need D, the order is D, B, C, A.
        if (depth > ResourceLoader::MAX_DEPENDENCY_DEPTH || !seen.insert(path).second) return;
        for (const std::string& dependency : loader.get_dependencies(path)) visit(dependency, depth + 1);
        _scene_paths.push_back(path);
    };
    visit(std::string(GAME_SCENE), 0);
}

// Loads at least one part per call, even when the deadline has already passed, so the scene always
// moves forward. The list is never empty, because the scene's own path is added last.
bool WorldAssets::_load_scene_parts(std::int64_t deadline_us) {
    if (_scene_loaded) return true;
    if (!_scene_paths_collected) _collect_scene_paths();
    ResourceLoader& loader = _loader();
    do {
        const std::string& path = _scene_paths[_scene_cursor];
        if (_scene_cursor + 1 < _scene_paths.size()) {
            // A part that fails to load is skipped, and the scene is still handed out at the end.
            if (auto part = loader.load(path)) _scene_parts.push_back(std::move(part));
        } else {
            // The scene itself: a packaged scene is a factory registered under its path.
            engine::SceneTree* tree = get_tree() ? get_tree() : engine::SceneTree::current();
            // The factory keeps a plain pointer to the tree, so it may only be called while that
            // tree exists. The path is captured by copy.
            if (tree && tree->has_scene(path))
                _scene = [tree, path] { return tree->instantiate(path); };
            // Set even when no factory was found, so that loading ends and is not tried again
            // every frame.
            _scene_loaded = true;
            _scene_parts.clear();
        }
        ++_scene_cursor;
    } while (!_scene_loaded && (deadline_us < 0 || now_us() < deadline_us));
    return _scene_loaded;
}

}  // namespace game
