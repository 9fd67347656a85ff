#include "server/local_world_entry_bytes.h"

#include <memory>

#include "server/wire/record_writer.h"
#include "server/world/entry_fields.h"

namespace lw {

namespace {

constexpr const char* ENTRY_RECORDS[] = {"PlayerDelta", "MonsterSnapshot", "NpcSnapshot", "GroundItemSnapshot"};

// A writer of one list's record, with the members the world's keys name found once.
struct ListWriter {
    explicit ListWriter(const char* record) : writer(lwwire::game_schema(), record) {
        for (std::size_t k = 0; k < ENTRY_KEYS; ++k) members[k] = writer.member(ENTRY_KEY_NAMES[k]);
    }
    lwwire::RecordWriter writer;
    std::array<std::optional<std::size_t>, ENTRY_KEYS> members;
};

bool write_entry(int list, const EntryFields& entry, std::string& out) {
    if (list < 0 || list >= static_cast<int>(std::size(ENTRY_RECORDS))) return false;
    // The view threads write at once: each has its own writers.
    thread_local std::array<std::unique_ptr<ListWriter>, std::size(ENTRY_RECORDS)> writers;
    std::unique_ptr<ListWriter>& made = writers[static_cast<std::size_t>(list)];
    if (!made) made = std::make_unique<ListWriter>(ENTRY_RECORDS[list]);
    lwwire::RecordWriter& w = made->writer;
    w.clear();
    try {
        for (const EntryFields::Field& f : entry.fields()) {
            const std::optional<std::size_t> m =
                f.key == EntryKey::NAMED ? w.member(f.name) : made->members[static_cast<std::size_t>(f.key)];
            if (!m) continue;  // a key the record lacks, as the wire leaves it
            switch (f.type) {
                case EntryFields::Type::NUMBER: w.number(*m, f.number); break;
                case EntryFields::Type::FLAG: w.flag(*m, f.number != 0); break;
                case EntryFields::Type::TEXT: w.text(*m, f.text); break;
                case EntryFields::Type::CELL: w.cell(*m, f.cell.x, f.cell.y, f.cell.z); break;
                case EntryFields::Type::VALUE: w.value(*m, entry.value_of(f)); break;
                case EntryFields::Type::EMPTY_LIST: w.empty_list(*m); break;
            }
        }
    } catch (const std::exception&) {
        return false;  // the value goes to the wire's own encoder, which reports it
    }
    w.append_to(out);
    return true;
}

}  // namespace

WorldSim::FieldsEncoder entry_bytes_encoder() { return write_entry; }

}  // namespace lw
