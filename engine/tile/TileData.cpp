/*
 * Holds one tile's drawing attributes, its custom values by layer index and its free-form
 * metadata. Attribute and custom-data setters compare first and pass a real change to changed(),
 * which tells the tileset if notices are on. Access by layer name turns the name into an index
 * through the tileset and then goes through the by-index methods, so custom data needs a tileset
 * to be set or read. Metadata needs none and sends no notice.
 */
#include "engine/tile/TileData.h"

#include "engine/tile/TileSet.h"

namespace engine {
namespace {

// Static, so get_meta can return a reference that outlives the call when a key is absent.
const Value& null_value() {
    static const Value null;
    return null;
}

}  // namespace

std::unique_ptr<TileData> TileData::duplicate() const {
    auto copy = std::make_unique<TileData>();
    copy->copy_from(*this);
    // Set after copy_from, while the copy still has no tileset, so copying sends no notice. The
    // copy keeps the tileset pointer to look up layers and defaults, with notices off.
    copy->_set_tile_set(_tile_set, false);
    return copy;
}

// Custom values are copied by index, so they keep their meaning only under the same layer order.
// The material is shared, not cloned. Sends a single notice for the whole copy, even if nothing
// differed.
void TileData::copy_from(const TileData& other) {
    _texture_origin = other._texture_origin;
    _y_sort_origin = other._y_sort_origin;
    _modulate = other._modulate;
    _material = other._material;
    _z_index = other._z_index;
    _flip_h = other._flip_h;
    _flip_v = other._flip_v;
    _transpose = other._transpose;
    _probability = other._probability;
    _custom = other._custom;
    _meta = other._meta;
    changed();
}

void TileData::changed() {
    if (_notify && _tile_set) _tile_set->emit_changed();
}

void TileData::set_texture_origin(Vector2i origin) {
    if (origin == _texture_origin) return;
    _texture_origin = origin;
    changed();
}

void TileData::set_y_sort_origin(int origin) {
    if (origin == _y_sort_origin) return;
    _y_sort_origin = origin;
    changed();
}

void TileData::set_modulate(const Color& modulate) {
    if (modulate == _modulate) return;
    _modulate = modulate;
    changed();
}

void TileData::set_material(std::shared_ptr<Material> material) {
    if (material == _material) return;
    _material = std::move(material);
    changed();
}

void TileData::set_z_index(int z) {
    if (z == _z_index) return;
    _z_index = z;
    changed();
}

void TileData::set_flip_h(bool flip) {
    if (flip == _flip_h) return;
    _flip_h = flip;
    changed();
}

void TileData::set_flip_v(bool flip) {
    if (flip == _flip_v) return;
    _flip_v = flip;
    changed();
}

void TileData::set_transpose(bool transpose) {
    if (transpose == _transpose) return;
    _transpose = transpose;
    changed();
}

void TileData::set_probability(float probability) {
    if (probability == _probability) return;
    _probability = probability;
    changed();
}

// -1 without a tileset; the by-index methods turn that into a dropped write or a null read.
int TileData::layer_index(std::string_view name) const {
    return _tile_set ? _tile_set->get_custom_data_layer_by_name(name) : -1;
}

void TileData::set_custom_data(std::string_view layer_name, Value value) {
    set_custom_data_by_layer_id(layer_index(layer_name), std::move(value));
}

Value TileData::get_custom_data(std::string_view layer_name) const {
    return get_custom_data_by_layer_id(layer_index(layer_name));
}

bool TileData::has_custom_data(std::string_view layer_name) const {
    const int index = layer_index(layer_name);
    return index >= 0 && static_cast<std::size_t>(index) < _custom.size() && !_custom[index].is_null();
}

void TileData::set_custom_data_by_layer_id(int layer, Value value) {
    if (!_tile_set || layer < 0 || layer >= _tile_set->get_custom_data_layers_count()) return;
    // The list grows only when a layer is written: setting layer 2 on an empty list makes three
    // slots, with 0 and 1 null and so still reading as defaults.
    if (_custom.size() <= static_cast<std::size_t>(layer)) _custom.resize(static_cast<std::size_t>(layer) + 1);
    // Writing null to an unset slot stops here; writing null over a value unsets it and does
    // notify.
    if (_custom[layer] == value) return;
    _custom[layer] = std::move(value);
    changed();
}

Value TileData::get_custom_data_by_layer_id(int layer) const {
    if (!_tile_set || layer < 0 || layer >= _tile_set->get_custom_data_layers_count()) return Value();
    if (static_cast<std::size_t>(layer) < _custom.size() && !_custom[layer].is_null()) return _custom[layer];
    return custom_data_default(_tile_set->get_custom_data_layer_type(layer));
}

// Later values move down one to follow their layers: removing 0 from {a, b} leaves {b}. An index
// past the end needs no work, as missing slots already read as unset. No notice is sent from here.
void TileData::_remove_custom_slot(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < _custom.size()) _custom.erase(_custom.begin() + index);
}

// Inserting at 1 in {a, b} gives {a, null, b}. At or past the end there is nothing to shift.
void TileData::_insert_custom_slot(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < _custom.size()) _custom.insert(_custom.begin() + index, Value());
}

void TileData::set_meta(std::string_view key, Value value) {
    if (!_meta.is_object()) _meta = Value::object();
    _meta[std::string(key)] = std::move(value);
}

// The reference points into the stored metadata when the key exists, so it must not be used after
// that key is removed.
const Value& TileData::get_meta(std::string_view key) const {
    if (!_meta.is_object()) return null_value();
    auto it = _meta.find(key);
    return it == _meta.end() ? null_value() : *it;
}

bool TileData::has_meta(std::string_view key) const { return _meta.is_object() && _meta.contains(key); }

void TileData::remove_meta(std::string_view key) {
    if (_meta.is_object()) _meta.erase(std::string(key));
}

}  // namespace engine
