#include "server/world/entry_fields.h"

namespace lw {

using engine::Value;

Value EntryFields::to_value(std::size_t room) const {
    // Room for its keys made up front: an object that grows copies what it holds (the ordered
    // record's key is const, so its entries are copied, never moved, as it grows).
    Value entry = Value::object();
    entry.get_ref<Value::object_t&>().reserve(room);
    for (const Field& f : _fields) {
        Value& slot = entry[std::string(name_of(f))];
        switch (f.type) {
            case Type::NUMBER: slot = f.number; break;
            case Type::FLAG: slot = f.number != 0; break;
            case Type::TEXT: slot = std::string(f.text); break;
            case Type::CELL: slot = {{"x", f.cell.x}, {"y", f.cell.y}, {"z", f.cell.z}}; break;
            case Type::VALUE: slot = value_of(f); break;
            case Type::EMPTY_LIST: slot = Value::array(); break;
        }
    }
    return entry;
}

}  // namespace lw
