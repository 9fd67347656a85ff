// libFuzzer target: map-object packs of any shape must index or be refused, and every
// entry the index names is read only within the file; definitions read with defaults.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "src/world/object_pack.h"
#include "src/world/sprite_object_def.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const std::string_view name : {"00000.qdef", "00001.art.qspr"}) {
        for (const auto& [id, span] : game::ObjectPack::parse_index(bytes, name, size)) {
            if (span.offset < 0 || span.length < 0 ||
                static_cast<std::uint64_t>(span.offset) + static_cast<std::uint64_t>(span.length) > size) {
                continue;  // what ObjectPack::read refuses
            }
            const auto entry = bytes.subspan(static_cast<std::size_t>(span.offset), static_cast<std::size_t>(span.length));
            const engine::Value def =
                engine::val::parse(std::string_view(reinterpret_cast<const char*>(entry.data()), entry.size()));
            (void)game::SpriteObjectDef::occupancy(def);
            (void)game::SpriteObjectDef::light(def);
            (void)game::SpriteObjectDef::frame_count(def);
            (void)game::SpriteObjectDef::elevation(def);
            (void)game::SpriteObjectDef::display_name(def, id, "pl");
        }
    }
    return 0;
}
