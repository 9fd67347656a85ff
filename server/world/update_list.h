#pragma once
// One list of a view update as it is built. For a binary wire the items go straight in as
// their bytes (the entries every viewer shares were encoded once a tick), and the list
// leaves as one binary value: its count and items as the wire carries them, which the
// wire copies in whole. An item that cannot be encoded turns the list back into values
// (the items before it as their bytes), so the frame reports what cannot be carried.
// Only the world's own files include this.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "server/world/entry_fields.h"

namespace lw {

class UpdateList {
public:
    using Encoder = std::function<std::string(int list, const engine::Value& entry)>;
    using FieldsEncoder = std::function<bool(int list, const EntryFields& entry, std::string& out)>;

    // Empties the list, keeping its room: one list object serves every update of a thread.
    // `fields`: entries made for this viewer go to bytes from their fields (needs `encode`).
    void reset(const Encoder* encode, int list, const FieldsEncoder* fields = nullptr) {
        _encode = encode;
        _fields = encode ? fields : nullptr;
        _list = list;
        _bytes.clear();
        _ends.clear();
        _values = engine::Value::array();
        _as_values = encode == nullptr;
    }
    [[nodiscard]] bool empty() const { return _as_values ? _values.empty() : _ends.empty(); }

    // An entry made for this viewer alone.
    void add_entry(engine::Value entry) {
        if (!_as_values) {
            const std::string bytes = (*_encode)(_list, entry);
            if (!bytes.empty()) return add_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            to_values();
        }
        _values.push_back(std::move(entry));
    }
    // An entry made for this viewer alone, as its fields: straight to bytes when the list is in
    // bytes, else (or when they cannot be made) as its value, with room for `keys`.
    void add_fields(const EntryFields& entry, std::size_t keys) {
        if (!_as_values && _fields) {
            _scratch.clear();
            if ((*_fields)(_list, entry, _scratch))
                return add_bytes(reinterpret_cast<const std::uint8_t*>(_scratch.data()), _scratch.size());
        }
        add_entry(entry.to_value(keys));
    }
    // An item held elsewhere: its bytes when it is a binary value and the list is in bytes.
    void add_shared(const engine::Value& item) {
        if (!_as_values) {
            if (item.is_binary()) return add_bytes(item.get_binary().data(), item.get_binary().size());
            if (const std::string bytes = (*_encode)(_list, item); !bytes.empty())
                return add_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            to_values();
        }
        _values.push_back(item);
    }

    // The list for the update; the object is left to be reset.
    [[nodiscard]] engine::Value take() {
        if (_as_values || _ends.empty()) return std::exchange(_values, engine::Value::array());
        std::vector<std::uint8_t> out;
        out.reserve(_bytes.size() + 10);
        // The count as the wire's unsigned varint, then the items.
        for (std::uint64_t n = _ends.size(); ; n >>= 7) {
            out.push_back(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            if (n <= 0x7F) break;
        }
        out.insert(out.end(), _bytes.begin(), _bytes.end());
        return engine::Value::binary(std::move(out));
    }

private:
    void add_bytes(const std::uint8_t* data, std::size_t size) {
        _bytes.insert(_bytes.end(), data, data + size);
        _ends.push_back(_bytes.size());
    }
    // Each item so far as its own binary value: the wire copies those in as records.
    void to_values() {
        _as_values = true;
        std::size_t from = 0;
        for (const std::size_t end : _ends) {
            _values.push_back(engine::Value::binary(std::vector<std::uint8_t>(_bytes.begin() + static_cast<std::ptrdiff_t>(from), _bytes.begin() + static_cast<std::ptrdiff_t>(end))));
            from = end;
        }
        _bytes.clear();
        _ends.clear();
    }

    const Encoder* _encode = nullptr;
    const FieldsEncoder* _fields = nullptr;
    std::string _scratch;  // one entry's bytes from its fields
    int _list = 0;
    std::vector<std::uint8_t> _bytes;
    std::vector<std::size_t> _ends;  // where each item ends in _bytes
    engine::Value _values = engine::Value::array();
    bool _as_values = true;
};

}  // namespace lw
