// The committed sample world must be what the generator makes today, and it must use
// every feature of the world formats.

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "src/world/map_chunk.h"
#include "src/world/object_pack.h"
#include "src/world/sprite_object_db.h"
#include "tools/content/world/sample_world.h"

namespace {

namespace fs = std::filesystem;
using game::MapChunk;
using game::ObjectPack;

// Generated paths are relative to this root; committed files are found by joining the two.
const fs::path ROOT = SOURCE_ROOT;

using Bytes = std::vector<std::uint8_t>;

// Both pictures are converted to RGBA8 first, so the same pixels stored in different formats still
// match. If either one fails to decode the answer is false, even when both fail.
bool same_picture(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    const auto pa = engine::Image::load_from_memory(a);
    const auto pb = engine::Image::load_from_memory(b);
    return pa && pb && pa->converted(engine::Image::Format::RGBA8) == pb->converted(engine::Image::Format::RGBA8);
}

// The result is a view into pack, not a copy, so pack must outlive it. The span has to come from
// that same pack's index, because subspan does no range check of its own.
std::span<const std::uint8_t> entry_of(const Bytes& pack, game::RecordSpan span) {
    return std::span<const std::uint8_t>(pack).subspan(static_cast<std::size_t>(span.offset),
                                                       static_cast<std::size_t>(span.length));
}

// Equal sizes plus every fresh id found in the committed index means that both hold the same ids,
// so one loop is enough. An empty index counts as a difference, so two packs that could not be
// indexed do not pass as equal.
bool same_picture_pack(const std::string& name, const Bytes& fresh, const Bytes& committed) {
    const auto a = ObjectPack::parse_index(fresh, name, fresh.size());
    const auto b = ObjectPack::parse_index(committed, name, committed.size());
    if (a.size() != b.size() || a.empty()) return false;
    for (const auto& [id, span] : a) {
        const auto other = b.find(id);
        if (other == b.end() || !same_picture(entry_of(fresh, span), entry_of(committed, other->second))) return false;
    }
    return true;
}

// Pictures are compared by their pixels, so a newer image library's encoder does not
// count as a change; everything else byte for byte.
bool same_content(const std::string& path, const Bytes& fresh, const Bytes& committed) {
    // Equal bytes settle most of the work without decoding. This must also come first because
    // same_picture_pack rejects packs without entries, even identical ones.
    if (fresh == committed) return true;
    if (path.ends_with(".png")) return same_picture(fresh, committed);
    if (path.ends_with(".qspr")) return same_picture_pack(fs::path(path).filename().string(), fresh, committed);
    return false;
}

// The check runs both ways: first each generated file must exist and match, then the sample
// folders are walked for files that the generator does not make. A missing file stops the test at
// once, while outdated and stale ones are all reported.
TEST(SampleWorld, CommittedFilesAreCurrent) {
    const content::ContentFiles files = content::generate_sample_world();
    for (const auto& [path, bytes] : files) {
        const auto committed = engine::Files::read_bytes(ROOT / path);
        ASSERT_TRUE(committed) << path << " is missing; run content_world";
        EXPECT_TRUE(same_content(path, bytes, *committed)) << path << " is out of date; run content_world";
    }
    for (const std::string& folder : content::sample_world_folders()) {
        for (const auto& entry : fs::recursive_directory_iterator(ROOT / folder)) {
            if (!entry.is_regular_file()) continue;
            // The generic form uses forward slashes on each platform, so the lookup in files does
            // not depend on the native separator.
            const std::string relative = fs::relative(entry.path(), ROOT).generic_string();
            EXPECT_TRUE(files.contains(relative)) << relative << " is stale; run content_world";
        }
    }
}

// Flags are only ever raised while the chunks are read, so a feature counts as used when a single
// chunk of the map has it.
struct MapFeatures {
    std::set<int> floors;
    int regions = 0;
    bool ground = false, overlays = false, sort_lines = false, collision = false, manual = false, fog = false,
         weather = false, zones = false, up = false, down = false, objects = false, manual_fog = false;
};

MapFeatures features_of(const std::string& map) {
    MapFeatures f;
    const std::string folder = MapChunk::map_folder((ROOT / "data/maps").string(), map);
    std::set<std::string> files;
    for (const auto& [coord, ref] : MapChunk::map_index(folder)) {
        // Chunks can share a region file, and the set keeps each path once, so its size is the
        // number of regions. The path and floor are noted before the read, so an unreadable chunk
        // still counts towards both.
        files.insert(ref.path);
        f.floors.insert(coord.z);
        const auto chunk = MapChunk::read(ref);
        if (!chunk) continue;
        for (const auto& layer : chunk->layers) {
            f.ground |= layer.name == "Ground";
            f.overlays |= layer.name.starts_with("GroundOverlay");
            f.manual_fog |= layer.name == "ManualFog";
            f.sort_lines |= !layer.ysort.empty();
        }
        // Collision counts only at a size of exactly 128, while the manual kind below just has to
        // be present.
        f.collision |= chunk->collision && chunk->collision->size() == 128;
        f.manual |= chunk->manual_collision.has_value();
        f.fog |= chunk->fog_cells.has_value();
        f.weather |= chunk->weather_cells.has_value();
        const auto zones = chunk->location_zones();
        f.zones |= zones && !zones->empty();
        f.objects |= chunk->objects.has_value();
        if (chunk->floor_transitions) {
            // Transitions are stored in threes with the floor change last, so the loop visits
            // indices 2, 5, 8 and so on. A positive change leads up, a negative one down, and zero
            // sets neither flag.
            for (std::size_t i = 2; i < chunk->floor_transitions->size(); i += 3) {
                f.up |= (*chunk->floor_transitions)[i] > 0;
                f.down |= (*chunk->floor_transitions)[i] < 0;
            }
        }
    }
    f.regions = static_cast<int>(files.size());
    return f;
}

TEST(SampleWorld, EveryMapUsesEveryMapFeature) {
    for (const char* map : {"radezedore", "olimp", "bigdungeon"}) {
        const MapFeatures f = features_of(map);
        SCOPED_TRACE(map);
        EXPECT_GE(f.floors.size(), 3u);
        EXPECT_GE(f.regions, 3);
        EXPECT_TRUE(f.ground);
        EXPECT_TRUE(f.overlays);
        EXPECT_TRUE(f.collision);
        EXPECT_TRUE(f.manual);
        EXPECT_TRUE(f.fog);
        EXPECT_TRUE(f.weather);
        EXPECT_TRUE(f.zones);
        EXPECT_TRUE(f.up);
        EXPECT_TRUE(f.down);
        EXPECT_TRUE(f.objects);
    }
    // Sort lines and hand-made fog are each required of one map only, so they stay outside the
    // loop.
    EXPECT_TRUE(features_of("radezedore").sort_lines);
    EXPECT_TRUE(features_of("bigdungeon").manual_fog);
}

TEST(SampleWorld, ObjectCatalogHasEveryKindWithBothLanguages) {
    game::SpriteObjectDB db;
    // The sink is set before start so that it hears the loading events. Any event other than
    // content_loaded, such as a warning about a dropped definition, fails the test.
    db.set_log_sink([](auto, std::string_view event, const engine::Value&) {
        EXPECT_EQ(event, "content_loaded");
    });
    db.start((ROOT / "data/sprite_objects").string());
    ASSERT_GE(db.count(), 10u);
    // Each flag needs one object somewhere in the catalog, but the conditions joined for a flag
    // must hold for the same object: a fading tree has to fade, stand upright and have collision
    // cells.
    bool fading_tree = false, door_action = false, lit_animated = false, elevated = false, waterfall = false,
         doorway = false, ground = false, movable = false;
    for (const std::int32_t id : db.ids()) {
        const auto& def = db.get_def(id);
        ASSERT_TRUE(def.is_object()) << id;
        EXPECT_TRUE(def["names"].contains("pl") && def["names"].contains("en")) << id;
        fading_tree |= db.fades(id) && db.stance(id) == "upright" && !db.collision(id).empty();
        door_action |= db.action_id(id) > 0;
        lit_animated |= db.light(id).exists && db.frame_count(id) > 1 && db.fps(id) > 0;
        elevated |= db.elevation(id).y > 0;
        waterfall |= db.water_effect(id) != 0;
        doorway |= db.stance(id) == "doorway";
        ground |= db.lies_on_ground(id);
        movable |= db.move_range(id) > 0;
        // Every object has its pictures, and the normal map matches the art's size.
        const auto art_pack = ObjectPack::path_of((ROOT / "assets/sprite_objects").string(), ".art.qspr", id);
        // An id that is absent from its art pack makes at() throw, which fails the test rather
        // than skipping the object.
        const auto art = ObjectPack::read(art_pack, ObjectPack::read_index(art_pack).at(id));
        const auto art_picture = engine::Image::load_from_memory(art);
        ASSERT_TRUE(art_picture) << id;
        const auto pack = ObjectPack::path_of((ROOT / "assets/sprite_objects").string(), ".normal.qspr", id);
        const auto picture = engine::Image::load_from_memory(ObjectPack::read(pack, ObjectPack::read_index(pack).at(id)));
        ASSERT_TRUE(picture) << id;
        EXPECT_EQ(picture->get_size(), art_picture->get_size()) << id;
        // Height maps are derived from the art, not shipped as if drawn by hand: a shipped
        // one would hide the object from the height generator.
        const auto heights = ObjectPack::path_of((ROOT / "assets/sprite_objects").string(), ".height.qspr", id);
        EXPECT_FALSE(ObjectPack::read_index(heights).contains(id)) << id;
    }
    EXPECT_TRUE(fading_tree && door_action && lit_animated && elevated && waterfall && doorway && ground && movable);
    // Glow is not required of each object, so one entry in the pack for ids 0 to 255 is enough.
    EXPECT_GE(ObjectPack::read_index((ROOT / "assets/sprite_objects/00000.glow.qspr").string()).size(), 1u);
}

}  // namespace
