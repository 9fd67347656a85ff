/*
 * Flies a picture from one tile's centre to another's with a tween and announces the arrival.
 * launch ends an earlier flight, finds the picture through a cache shared by all projectiles,
 * picks the frame for the direction and starts the tween. The tween calls back into the object, so
 * _flight is held only while one runs and is killed by the destructor.
 */
#include "src/entities/projectile.h"

#include <cmath>
#include <map>
#include <set>

#include "engine/core/Tween.h"
#include "engine/render/Texture.h"
#include "src/map/game_map.h"
#include "src/core/log.h"
#include "src/core/packaged_asset.h"

namespace game {

namespace {

// Sheets loaded in this run, by path; a picture is read from disk once.
std::map<std::string, engine::TextureRef>& texture_cache() {
    static std::map<std::string, engine::TextureRef> cache;
    return cache;
}

// True the first time an id is seen. Once MAX_WARNED_IDS ids are stored new ones stay silent,
// which bounds both the set and the log.
bool first_warning_for(const std::string& id) {
    static std::set<std::string> warned;
    if (warned.contains(id) || warned.size() >= Projectile::MAX_WARNED_IDS) return false;
    warned.insert(id);
    return true;
}

bool inside_folder(const std::string& relative) {
    const auto folder = PackagedAsset::resolve(Projectile::FOLDER);
    const auto real = PackagedAsset::resolve(relative);
    // The parent must be the folder itself, so files in subfolders are refused too.
    if (!folder || !real || real->parent_path() != *folder) return false;
    return true;
}

engine::Vector2 tile_centre(engine::Vector2i tile) {
    return {tile.x * Projectile::TILE_SIZE + Projectile::TILE_SIZE * 0.5f,
            tile.y * Projectile::TILE_SIZE + Projectile::TILE_SIZE * 0.5f};
}

}  // namespace

Projectile::Projectile() : engine::Sprite2D("Projectile") {
    set_centered(true);
    set_hframes(SHEET_COLS);
    set_vframes(SHEET_COLS);
    set_visible(false);
}

Projectile::~Projectile() { cancel_flight(); }

engine::TextureRef Projectile::picture_for(const std::string& projectile_id) {
    const std::string path = std::string(FOLDER) + "/" + projectile_id + ".png";
    auto& cache = texture_cache();
    // Only paths that passed the checks below are stored, so a hit may skip them.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    if (!PackagedAsset::is_safe_name(projectile_id) || !inside_folder(path)) return nullptr;
    engine::TextureRef picture = PackagedAsset::load_texture(path);
    // A full cache still returns the picture but loads it each time; a failed load is not
    // remembered.
    if (picture && cache.size() < MAX_CACHED_PICTURES) cache.emplace(path, picture);
    return picture;
}

int Projectile::_frame_for(engine::Vector2 delta) {
    if (delta.x == 0.0f && delta.y == 0.0f) return DIRECTION_FRAMES[0];
    // Angle 0 is up, as y grows downward, and it turns clockwise. Flying right gives sector 2;
    // left gives -2, which becomes 6.
    const double angle = std::atan2(static_cast<double>(delta.x), static_cast<double>(-delta.y));
    int sector = static_cast<int>(std::lround(angle / (M_PI / 4.0))) % 8;
    if (sector < 0) sector += 8;
    return DIRECTION_FRAMES[sector];
}

bool Projectile::launch(const std::string& projectile_id, engine::Vector2i from_tile, engine::Vector2i to_tile,
                        std::int64_t tile_z, std::int64_t duration_ms) {
    cancel_flight();
    const engine::TextureRef picture = picture_for(projectile_id);
    if (!picture) {
        if (first_warning_for(projectile_id))
            if (Log* log = Log::get())
                log->warn("asset_missing", {{"path", std::string(FOLDER) + "/" + projectile_id + ".png"}});
        return false;
    }
    set_texture(picture);
    set_visible(true);
    const engine::Vector2 from = tile_centre(from_tile), to = tile_centre(to_tile);
    set_position(from);
    set_z_index(static_cast<int>(tile_z) * GameMap::FLOOR_Z_BAND + 1);
    set_frame(_frame_for(to - from));
    // No tween means no flight_finished, so the false is the caller's only notice.
    if (duration_ms <= 0) return false;
    _flight = engine::Tween::create(this);
    _flight->tween_property<engine::Vector2>([this] { return get_position(); },
                                             [this](engine::Vector2 p) { set_position(p); }, to,
                                             static_cast<double>(duration_ms) / 1000.0);
    _flight->finished.connect([this] {
        // Cleared before the signal, so a listener sees in_flight() false and the tween of a new
        // launch from there is not dropped.
        _flight.reset();
        flight_finished.emit(this);
    });
    return true;
}

void Projectile::cancel_flight() {
    if (!_flight) return;
    std::shared_ptr<engine::Tween> flight = std::move(_flight);
    flight->kill();
}

bool Projectile::in_flight() const { return _flight != nullptr; }

}  // namespace game
