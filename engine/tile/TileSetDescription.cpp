/*
 * Turns a JSON description into a TileSet and back. load reads a file and hands the parsed value
 * to from_value, which sets the tile size and custom-data layers first, then lets read_source fill
 * one source at a time, with read_tile_data applying the attributes of tiles and alternatives.
 * to_value walks a tileset into the same shape through write_tile_data, and save passes that to
 * the JSON writer. Several values are left out when they equal the default used on reading, so
 * such a default has to change on both sides together.
 */
#include "engine/tile/TileSetDescription.h"

#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/tile/TileSetAtlasSource.h"

namespace engine {
namespace {

// Leaves out untouched on failure, so callers can keep a default or reuse one variable for several
// keys; [32] fails on its size.
bool read_vec2i(const Value& v, Vector2i& out) {
    if (!v.is_array() || v.size() != 2 || !val::is_whole_number(v[0]) || !val::is_whole_number(v[1])) return false;
    out = {static_cast<int>(v[0].get<double>()), static_cast<int>(v[1].get<double>())};
    return true;
}

Value vec2i(Vector2i v) { return Value::array({v.x, v.y}); }

// Anything that is not a whole number gives the fallback, so an absent value and one of the wrong
// type look the same to the caller.
int read_int(const Value& record, std::string_view key, int fallback) {
    const Value& v = val::get(record, key);
    return val::is_whole_number(v) ? static_cast<int>(v.get<double>()) : fallback;
}

// The drawn attributes of one tile or alternative.
void read_tile_data(const Value& record, TileData& data, const TileSet& tile_set) {
    Vector2i v;
    if (read_vec2i(val::get(record, "texture_origin"), v)) data.set_texture_origin(v);
    data.set_y_sort_origin(read_int(record, "y_sort_origin", 0));
    data.set_z_index(read_int(record, "z_index", 0));
    // Text that does not parse as a colour leaves the tile's present modulate alone.
    if (auto c = Color::from_html(val::get_string(record, "modulate"))) data.set_modulate(*c);
    data.set_flip_h(val::get_bool(record, "flip_h"));
    data.set_flip_v(val::get_bool(record, "flip_v"));
    data.set_transpose(val::get_bool(record, "transpose"));
    data.set_probability(static_cast<float>(val::get_float(record, "probability", 1.0)));
    // Values under a name with no declared layer are dropped, which is why from_value adds the
    // layers before it reads any source.
    const Value& custom = val::get(record, "custom_data");
    if (custom.is_object())
        for (auto it = custom.begin(); it != custom.end(); ++it)
            if (tile_set.has_custom_data_layer_by_name(it.key())) data.set_custom_data(it.key(), it.value());
    const Value& meta = val::get(record, "meta");
    if (meta.is_object())
        for (auto it = meta.begin(); it != meta.end(); ++it) data.set_meta(it.key(), it.value());
}

// Adds keys to out beside those the caller has already put there. An omitted z_index comes back as
// read_int's fallback 0 and an omitted probability as 1, while an omitted texture_origin or
// modulate relies on what a newly created tile starts with.
void write_tile_data(const TileData& data, const TileSet& tile_set, Value& out) {
    if (data.get_texture_origin() != Vector2i{}) out["texture_origin"] = vec2i(data.get_texture_origin());
    if (data.get_y_sort_origin() != 0) out["y_sort_origin"] = data.get_y_sort_origin();
    if (data.get_z_index() != 0) out["z_index"] = data.get_z_index();
    if (data.get_modulate() != Color{1, 1, 1, 1}) {
        std::string html(1, '#');  // appended, not prefixed: GCC 12 warns falsely on "#" + text
        html += data.get_modulate().to_html();
        out["modulate"] = html;
    }
    if (data.get_flip_h()) out["flip_h"] = true;
    if (data.get_flip_v()) out["flip_v"] = true;
    if (data.get_transpose()) out["transpose"] = true;
    if (data.get_probability() != 1.0f) out["probability"] = data.get_probability();
    // Gathered by the tileset's layer names, so a value is written only for a declared layer that
    // the tile has data for.
    Value custom = Value::object();
    for (int i = 0; i < tile_set.get_custom_data_layers_count(); ++i) {
        const std::string name = tile_set.get_custom_data_layer_name(i);
        if (data.has_custom_data(name)) custom[name] = data.get_custom_data(name);
    }
    if (!custom.empty()) out["custom_data"] = std::move(custom);
}

// False means an unusable id or a refused source, and from_value then gives up the whole tileset.
// A malformed tile is no failure: it is skipped and the rest of the source still loads.
bool read_source(const Value& s, TileSet& tile_set, const TileSetDescription::TextureLoader& loader,
                 std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The fallback -1 turns a missing or non-whole id into one the range check rejects. 65534 is
    // the highest id let through.
    const int id = read_int(s, "id", -1);
    if (id < 0 || id > 0xFFFE) return fail("a source without a valid id");
    TileSetAtlasSource* source = tile_set.add_atlas_source(id);
    if (!source) return fail("source id " + std::to_string(id) + " repeated or too many sources");
    Vector2i v;
    // Without a region size of its own the source takes the tileset's tile size, which therefore
    // has to be set before sources are read.
    if (read_vec2i(val::get(s, "texture_region_size"), v)) source->set_texture_region_size(v);
    else source->set_texture_region_size(tile_set.get_tile_size());
    if (read_vec2i(val::get(s, "margins"), v)) source->set_margins(v);
    if (read_vec2i(val::get(s, "separation"), v)) source->set_separation(v);
    // The presence test lets a source without this key keep its own setting; to_value writes the
    // key only when padding is off.
    if (val::has(s, "use_texture_padding")) source->set_use_texture_padding(val::get_bool(s, "use_texture_padding"));
    // The name is kept as metadata under "name", and to_value lifts it out again into a field of
    // its own.
    if (val::has(s, "name")) source->set_meta("name", val::get_string(s, "name"));
    const Value& meta = val::get(s, "meta");
    if (meta.is_object())
        for (auto it = meta.begin(); it != meta.end(); ++it) source->set_meta(it.key(), it.value());
    const std::string path = val::get_string(s, "texture");
    // The path is stored even when no picture can be loaded, so saving still writes it. A null
    // texture does not make the source fail.
    source->set_texture_path(path);
    if (!path.empty()) source->set_texture(loader ? loader(path) : nullptr);

    const Value& tiles = val::get(s, "tiles");
    if (!tiles.is_array()) return true;
    for (const Value& t : tiles) {
        Vector2i atlas, size{1, 1};
        if (!read_vec2i(val::get(t, "atlas"), atlas)) continue;
        // An absent size means one cell, but a present and malformed one drops the tile instead of
        // quietly making it 1 by 1.
        if (val::has(t, "size_in_atlas") && !read_vec2i(val::get(t, "size_in_atlas"), size)) continue;
        if (!source->create_tile(atlas, size)) continue;  // out of range or overlapping: skipped
        const Value& anim = val::get(t, "animation");
        if (anim.is_object()) {
            const int frames = read_int(anim, "frames", 1);
            // The count goes in before the durations, because the loop below runs over the count
            // the source reports back, not over the number in the file.
            source->set_tile_animation_frames_count(atlas, frames);
            source->set_tile_animation_columns(atlas, read_int(anim, "columns", 0));
            if (read_vec2i(val::get(anim, "separation"), v)) source->set_tile_animation_separation(atlas, v);
            source->set_tile_animation_speed(atlas, static_cast<float>(val::get_float(anim, "speed", 1.0)));
            const Value& durations = val::get(anim, "durations");
            const double duration = val::get_float(anim, "duration", 1.0);
            for (int f = 0; f < source->get_tile_animation_frames_count(atlas); ++f) {
                // A missing or non-numeric entry takes the common duration: with 4 frames,
                // durations [0.1, 0.2] and duration 0.5, the frames get 0.1, 0.2, 0.5 and 0.5.
                const double d = durations.is_array() && static_cast<std::size_t>(f) < durations.size() &&
                                         durations[static_cast<std::size_t>(f)].is_number()
                                     ? durations[static_cast<std::size_t>(f)].get<double>()
                                     : duration;
                source->set_tile_animation_frame_duration(atlas, f, static_cast<float>(d));
            }
        }
        // Alternative 0 is the tile itself, so the attributes written directly on the tile record
        // belong to it.
        read_tile_data(t, *source->get_tile_data(atlas, 0), tile_set);
        const Value& alternatives = val::get(t, "alternatives");
        if (!alternatives.is_array()) continue;
        for (const Value& a : alternatives) {
            const int alt = source->create_alternative_tile(atlas, read_int(a, "id", -1));
            // Only a positive result gets attributes; applying them to 0 would overwrite the base
            // tile read just above.
            if (alt > 0) read_tile_data(a, *source->get_tile_data(atlas, alt), tile_set);
        }
    }
    return true;
}

}  // namespace

TextureRef TileSetDescription::load_packaged_texture(const std::string& path) {
    // A path that data_path does not resolve gives a null texture, with no reason reported.
    const auto full = Paths::data_path(path);
    return full ? Texture::load(full->string()) : nullptr;
}

std::shared_ptr<TileSet> TileSetDescription::load(const std::filesystem::path& file, std::string* error,
                                                  const TextureLoader& loader) {
    // The reader receives the caller's error pointer directly, so a failed read needs no message
    // from here.
    auto description = Json::read_file(file, error);
    if (!description) return nullptr;
    return from_value(*description, error, loader);
}

std::shared_ptr<TileSet> TileSetDescription::from_value(const Value& d, std::string* error,
                                                        const TextureLoader& loader) {
    auto fail = [error](const char* why) -> std::shared_ptr<TileSet> {
        if (error) *error = why;
        return nullptr;
    };
    if (!d.is_object()) return fail("a tileset description is a JSON object");
    if (read_int(d, "format", -1) != FORMAT) return fail("unknown tileset description format");
    auto tile_set = TileSet::create();
    Vector2i tile_size;
    // Tile size, then layers, then sources: read_source falls back on the first, and
    // read_tile_data looks custom data up in the second.
    if (read_vec2i(val::get(d, "tile_size"), tile_size)) tile_set->set_tile_size(tile_size);
    const Value& layers = val::get(d, "custom_data_layers");
    if (layers.is_array()) {
        for (const Value& layer : layers) {
            const std::string name = val::get_string(layer, "name");
            // The first layer of a given name wins: if "a" comes as float and later as int, it
            // stays float and the later entry adds no layer.
            if (name.empty() || tile_set->has_custom_data_layer_by_name(name)) continue;
            tile_set->add_custom_data_layer();
            // Relies on the new layer being the last one: with two layers present, the third gets
            // index 2.
            const int index = tile_set->get_custom_data_layers_count() - 1;
            tile_set->set_custom_data_layer_name(index, name);
            tile_set->set_custom_data_layer_type(index, custom_data_type_from_name(val::get_string(layer, "type")));
        }
    }
    const Value& meta = val::get(d, "meta");
    if (meta.is_object())
        for (auto it = meta.begin(); it != meta.end(); ++it) tile_set->set_meta(it.key(), it.value());
    const Value& sources = val::get(d, "sources");
    if (sources.is_array()) {
        std::string why;
        for (const Value& s : sources)
            if (!read_source(s, *tile_set, loader, &why)) {
                if (error) *error = why;
                // One failed source discards everything built so far, so a caller never receives a
                // partly filled tileset.
                return nullptr;
            }
    }
    return tile_set;
}

namespace {
// Saved metadata: entries whose key starts with "_" are run-time caches and stay out.
Value saved_meta(const Value& meta, std::string_view skip = {}) {
    // The result is an object even when meta is not, so callers can test it with empty() and leave
    // the key out.
    Value out = Value::object();
    if (!meta.is_object()) return out;
    for (auto it = meta.begin(); it != meta.end(); ++it)
        if (!it.key().empty() && it.key()[0] != '_' && it.key() != skip) out[it.key()] = it.value();
    return out;
}
}  // namespace

Value TileSetDescription::to_value(const TileSet& tile_set) {
    Value layers = Value::array();
    for (int i = 0; i < tile_set.get_custom_data_layers_count(); ++i)
        layers.push_back({{"name", tile_set.get_custom_data_layer_name(i)},
                          {"type", custom_data_type_name(tile_set.get_custom_data_layer_type(i))}});
    Value sources = Value::array();
    for (int index = 0; index < tile_set.get_source_count(); ++index) {
        const int id = tile_set.get_source_id(index);
        const TileSetAtlasSource* source = tile_set.get_atlas_source(id);
        // An id without an atlas source has nothing this format can describe and is left out.
        if (!source) continue;
        Value s = {{"id", id}};
        if (source->get_meta("name").is_string()) s["name"] = source->get_meta("name");
        s["texture"] = source->get_texture_path();
        s["texture_region_size"] = vec2i(source->get_texture_region_size());
        s["margins"] = vec2i(source->get_margins());
        s["separation"] = vec2i(source->get_separation());
        if (!source->get_use_texture_padding()) s["use_texture_padding"] = false;
        // "name" is skipped here because it has been written as a field above.
        if (Value meta = saved_meta(source->get_meta_all(), "name"); !meta.empty()) s["meta"] = std::move(meta);
        Value tiles = Value::array();
        for (const Vector2i atlas : source->get_tile_ids()) {
            Value t = {{"atlas", vec2i(atlas)}, {"size_in_atlas", vec2i(source->get_tile_size_in_atlas(atlas))}};
            const int frames = source->get_tile_animation_frames_count(atlas);
            // A single frame is written without an animation object.
            if (frames > 1) {
                Value anim = {{"frames", frames}, {"columns", source->get_tile_animation_columns(atlas)}};
                Value durations = Value::array();
                // Equal frame times shrink to one number: 0.25 four times becomes "duration":
                // 0.25, while 0.25 and 0.5 become "durations": [0.25, 0.5]. The reader spreads the
                // single number over all frames again.
                bool uniform = true;
                const float first = source->get_tile_animation_frame_duration(atlas, 0);
                for (int f = 0; f < frames; ++f) {
                    const float d = source->get_tile_animation_frame_duration(atlas, f);
                    uniform = uniform && d == first;
                    durations.push_back(d);
                }
                if (uniform) anim["duration"] = first;
                else anim["durations"] = std::move(durations);
                if (source->get_tile_animation_speed(atlas) != 1.0f) anim["speed"] = source->get_tile_animation_speed(atlas);
                if (source->get_tile_animation_separation(atlas) != Vector2i{})
                    anim["separation"] = vec2i(source->get_tile_animation_separation(atlas));
                t["animation"] = std::move(anim);
            }
            write_tile_data(*source->get_tile_data(atlas, 0), tile_set, t);
            Value alternatives = Value::array();
            for (int i = 0; i < source->get_alternative_tiles_count(atlas); ++i) {
                const int alt = source->get_alternative_tile_id(atlas, i);
                // The base tile is listed among its alternatives under id 0, and its attributes
                // are already in t.
                if (alt == 0) continue;
                Value a = {{"id", alt}};
                write_tile_data(*source->get_tile_data(atlas, alt), tile_set, a);
                alternatives.push_back(std::move(a));
            }
            if (!alternatives.empty()) t["alternatives"] = std::move(alternatives);
            tiles.push_back(std::move(t));
        }
        s["tiles"] = std::move(tiles);
        sources.push_back(std::move(s));
    }
    Value out = {{"format", FORMAT},
                 {"tile_size", vec2i(tile_set.get_tile_size())},
                 {"custom_data_layers", std::move(layers)},
                 {"sources", std::move(sources)}};
    if (Value meta = saved_meta(tile_set.get_meta_all()); !meta.empty()) out["meta"] = std::move(meta);
    return out;
}

bool TileSetDescription::save(const TileSet& tile_set, const std::filesystem::path& file, std::string* error) {
    // An error code tests true on failure, so success leaves *error as it was.
    const std::error_code ec = Json::write_file(file, to_value(tile_set), 1);
    if (ec && error) *error = ec.message();
    return !ec;
}

}  // namespace engine
