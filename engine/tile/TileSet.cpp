/*
 * Keeps the sources, custom-data layers and metadata of a tile set and tells its users when to
 * rebuild. Accepted edits to the tile size, sources or layers end in emit_changed(), which raises
 * the version and fires the signal, while refused calls return early and leave both alone. Sources
 * are owned here and point back to the set; that pointer is set when a source joins and cleared
 * before it leaves. Layer edits reach the sources before the signal fires, so tile slots match
 * layer indexes by the time listeners run.
 */
#include "engine/tile/TileSet.h"

#include <algorithm>

#include "engine/tile/TileSetAtlasSource.h"

namespace engine {
namespace {

struct TypeName {
    CustomDataType type;
    const char* name;
};
// NIL has no row, so both lookups fall through for it: it is written as "nil", and "nil" reads
// back as NIL like any unknown text.
constexpr TypeName TYPE_NAMES[] = {
    {CustomDataType::BOOL, "bool"},         {CustomDataType::INT, "int"},
    {CustomDataType::FLOAT, "float"},       {CustomDataType::STRING, "string"},
    {CustomDataType::COLOR, "color"},       {CustomDataType::VECTOR2, "vector2"},
    {CustomDataType::VECTOR2I, "vector2i"}, {CustomDataType::VECTOR3I, "vector3i"},
};

}  // namespace

CustomDataType custom_data_type_from_name(std::string_view name) {
    // The match is exact and case-sensitive: "Int" gives NIL.
    for (const TypeName& t : TYPE_NAMES)
        if (name == t.name) return t.type;
    return CustomDataType::NIL;
}

const char* custom_data_type_name(CustomDataType type) {
    for (const TypeName& t : TYPE_NAMES)
        if (type == t.type) return t.name;
    return "nil";
}

Value custom_data_default(CustomDataType type) {
    switch (type) {
        case CustomDataType::BOOL: return false;
        case CustomDataType::INT: return 0;
        case CustomDataType::FLOAT: return 0.0;
        case CustomDataType::STRING: return "";
        case CustomDataType::COLOR: return "#000000ff";
        case CustomDataType::VECTOR2: return Value::array({0.0, 0.0});
        case CustomDataType::VECTOR2I: return Value::array({0, 0});
        case CustomDataType::VECTOR3I: return Value::array({0, 0, 0});
        case CustomDataType::NIL: break;
    }
    return Value();
}

// Defined here and not in the header because the source list holds unique_ptrs to TileSetSource,
// which is only forward-declared there.
TileSet::TileSet() = default;

TileSet::~TileSet() {
    // The source list is destroyed after this body, and after the layers and metadata, so the back
    // pointers are cleared while the set is still whole.
    for (SourceEntry& entry : _sources) entry.source->_set_tile_set(nullptr);
}

void TileSet::emit_changed() {
    // Raised before the signal so that a listener comparing versions sees the new number.
    ++_version;
    changed.emit();
}

void TileSet::advance_animation_clock(std::uint64_t frame, double delta) {
    // Several layers may report the same frame, and the first positive delta wins. A zero,
    // negative or NaN delta returns before the frame is recorded, so a later good report for that
    // frame still counts.
    if (frame == _animation_frame || !(delta > 0.0)) return;
    _animation_frame = frame;
    _animation_time += delta;
}

void TileSet::set_tile_size(Vector2i size) {
    if (size.x <= 0 || size.y <= 0 || size == _tile_size) return;
    _tile_size = size;
    emit_changed();
}

// The pointer leads into the vector, so it goes stale once a source is added or removed.
const TileSet::SourceEntry* TileSet::find(int id) const {
    for (const SourceEntry& entry : _sources)
        if (entry.id == id) return &entry;
    return nullptr;
}

int TileSet::get_next_source_id() const {
    int next = 0;
    // One past the highest id in use; gaps are not filled. Ids 0 and 5 give 6, and once 5 is
    // removed the next is 1.
    for (const SourceEntry& entry : _sources) next = std::max(next, entry.id + 1);
    return next;
}

int TileSet::add_source(std::unique_ptr<TileSetSource> source, int id) {
    if (!source || static_cast<int>(_sources.size()) >= MAX_SOURCES) return INVALID_SOURCE;
    if (id < 0) id = get_next_source_id();
    // A refused source is destroyed along with the parameter that owns it.
    if (find(id)) return INVALID_SOURCE;
    source->_set_tile_set(this);
    _sources.push_back({id, std::move(source)});
    emit_changed();
    return id;
}

TileSetAtlasSource* TileSet::add_atlas_source(int id) {
    auto source = std::make_unique<TileSetAtlasSource>();
    // Taken before the move because the set owns the source afterwards. On refusal the object is
    // already gone, so null is returned instead of this pointer.
    TileSetAtlasSource* raw = source.get();
    return add_source(std::move(source), id) == INVALID_SOURCE ? nullptr : raw;
}

void TileSet::remove_source(int id) {
    auto it = std::find_if(_sources.begin(), _sources.end(), [id](const SourceEntry& e) { return e.id == id; });
    if (it == _sources.end()) return;
    it->source->_set_tile_set(nullptr);
    _sources.erase(it);
    emit_changed();
}

bool TileSet::has_source(int id) const { return find(id) != nullptr; }

TileSetSource* TileSet::get_source(int id) const {
    const SourceEntry* entry = find(id);
    return entry ? entry->source.get() : nullptr;
}

TileSetAtlasSource* TileSet::get_atlas_source(int id) const {
    return dynamic_cast<TileSetAtlasSource*>(get_source(id));
}

int TileSet::get_source_id(int index) const {
    if (index < 0 || index >= static_cast<int>(_sources.size())) return INVALID_SOURCE;
    return _sources[static_cast<std::size_t>(index)].id;
}

void TileSet::add_custom_data_layer(int index) {
    const int count = static_cast<int>(_custom_layers.size());
    // With 2 layers, index -1 or 7 becomes 2, which appends.
    if (index < 0 || index > count) index = count;
    _custom_layers.insert(_custom_layers.begin() + index, CustomDataLayerInfo{});
    for (SourceEntry& entry : _sources) entry.source->_custom_layer_inserted(index);
    emit_changed();
}

void TileSet::remove_custom_data_layer(int index) {
    if (index < 0 || index >= static_cast<int>(_custom_layers.size())) return;
    _custom_layers.erase(_custom_layers.begin() + index);
    for (SourceEntry& entry : _sources) entry.source->_custom_layer_removed(index);
    emit_changed();
}

void TileSet::set_custom_data_layer_name(int index, std::string name) {
    if (index < 0 || index >= static_cast<int>(_custom_layers.size())) return;
    _custom_layers[static_cast<std::size_t>(index)].name = std::move(name);
    emit_changed();
}

std::string TileSet::get_custom_data_layer_name(int index) const {
    if (index < 0 || index >= static_cast<int>(_custom_layers.size())) return {};
    return _custom_layers[static_cast<std::size_t>(index)].name;
}

void TileSet::set_custom_data_layer_type(int index, CustomDataType type) {
    if (index < 0 || index >= static_cast<int>(_custom_layers.size())) return;
    // Only the declaration changes; values already stored in tiles are not converted here.
    _custom_layers[static_cast<std::size_t>(index)].type = type;
    emit_changed();
}

CustomDataType TileSet::get_custom_data_layer_type(int index) const {
    if (index < 0 || index >= static_cast<int>(_custom_layers.size())) return CustomDataType::NIL;
    return _custom_layers[static_cast<std::size_t>(index)].type;
}

int TileSet::get_custom_data_layer_by_name(std::string_view name) const {
    for (std::size_t i = 0; i < _custom_layers.size(); ++i)
        if (_custom_layers[i].name == name) return static_cast<int>(i);
    return -1;
}

void TileSet::set_meta(std::string_view key, Value value) {
    if (!_meta.is_object()) _meta = Value::object();
    _meta[std::string(key)] = std::move(value);
}

const Value& TileSet::get_meta(std::string_view key) const {
    // One shared null serves as the answer for absent keys, which lets the method return a
    // reference without inserting anything.
    static const Value null;
    if (!_meta.is_object()) return null;
    auto it = _meta.find(key);
    return it == _meta.end() ? null : *it;
}

bool TileSet::has_meta(std::string_view key) const { return _meta.is_object() && _meta.contains(key); }

void TileSet::remove_meta(std::string_view key) {
    if (_meta.is_object()) _meta.erase(std::string(key));
}

}  // namespace engine
