/*
 * Keeps a source's named metadata in an object created on first write, and passes change notices
 * to the owning tileset, if any.
 */
#include "engine/tile/TileSetSource.h"

#include "engine/tile/TileSet.h"

namespace engine {

void TileSetSource::emit_changed() {
    if (_tile_set) _tile_set->emit_changed();
}

void TileSetSource::set_meta(std::string_view key, Value value) {
    if (!_meta.is_object()) _meta = Value::object();
    _meta[std::string(key)] = std::move(value);
}

const Value& TileSetSource::get_meta(std::string_view key) const {
    // Static, so the reference returned for a missing key outlives the call; a found entry's
    // reference points into _meta.
    static const Value null;
    if (!_meta.is_object()) return null;
    auto it = _meta.find(key);
    return it == _meta.end() ? null : *it;
}

bool TileSetSource::has_meta(std::string_view key) const { return _meta.is_object() && _meta.contains(key); }

void TileSetSource::remove_meta(std::string_view key) {
    if (_meta.is_object()) _meta.erase(std::string(key));
}

}  // namespace engine
