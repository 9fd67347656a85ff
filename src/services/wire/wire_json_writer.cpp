/*
 * Turns a message and its data into the text of a JSON frame, led by the record tables and not by
 * the shape of the data. message builds the envelope, write_record walks the declared fields, and
 * write_value converts one value by its kind; the last two call each other for nested records.
 * They share _error, which keeps the first failure: loops run on after one, and message checks it
 * once before any text is produced.
 */
#include "src/services/wire/wire_json_writer.h"

#include "src/services/wire/wire_values.h"

namespace game::wire {

using engine::Value;

std::string WireJsonWriter::message(const MessageDesc& message, const Value& data, const WireContext& context) {
    _error.clear();
    Value envelope = Value::object();
    envelope["type"] = message.name;
    // A type of 0 means the message has no body, so the envelope goes out without "data".
    // Otherwise a record is written even when the data is not an object: an empty one stands in
    // for it.
    if (message.type != 0) {
        static const Value empty = Value::object();
        Value body;
        write_record(message.type, data.is_object() ? data : empty, body, context, 1);
        envelope["data"] = std::move(body);
    }
    if (!_error.empty()) return {};
    Value frame = Value::array();
    frame.push_back(std::move(envelope));
    return dump_safe(frame);
}

bool WireJsonWriter::write_record(std::int64_t type_id, const Value& data, Value& out, const WireContext& context,
                                  int depth) {
    // The root record sits at depth 1 and each field, list element or map entry adds one, while a
    // struct value keeps the depth it was given. A list of records in the root has the list at 2,
    // each record at 3 and their fields at 4.
    if (depth > MAX_DEPTH) return fail(TOO_DEEP);
    const RecordType* type = _tables.type(type_id);
    if (!type) return fail("no type " + std::to_string(type_id));
    report_unknown_keys(*type, data, context);
    out = Value::object();
    for (const FieldDesc& field : type->fields) {
        const ValueDesc& desc = _tables.value(field.value);
        const Value& value = field_entry(data, field);
        if (!field_present(field, desc, value)) continue;
        Value written;
        // The result can be dropped because a failure stays in _error, which the return below
        // reads. The child context is a temporary pointing at `context`; it lives until this call
        // has returned.
        write_value(desc, value, written, context.child(field.name), depth + 1);
        out[field.name] = std::move(written);
    }
    return _error.empty();
}

bool WireJsonWriter::write_value(const ValueDesc& desc, const Value& value, Value& out, const WireContext& context,
                                 int depth) {
    switch (desc.kind) {
        case KIND_BOOL: out = truthy(value); return true;
        case KIND_INT:
        case KIND_UINT: {
            const bool unsigned_kind = desc.kind == KIND_UINT;
            if (unsigned_kind && value.is_number_unsigned()) {
                out = value;
                return true;
            }
            std::int64_t n = 0;
            switch (to_whole(value, unsigned_kind, n)) {
                case WholeResult::NOT_WHOLE: return fail(std::string("want an integer, got ") + type_name(value));
                case WholeResult::OUT_OF_RANGE: return fail(OUT_OF_RANGE);
                case WholeResult::OK: break;
            }
            // A negative UINT is sent unchanged; a real past 2^63 keeps its unsigned bits.
            if (unsigned_kind && n < 0 && value >= 0) {
                out = static_cast<std::uint64_t>(n);
            } else {
                out = n;
            }
            return true;
        }
        case KIND_FLOAT32:
        case KIND_FLOAT64:
            if (value.is_boolean()) {
                out = value.get<bool>() ? 1.0 : 0.0;
            } else if (value.is_number()) {
                out = value.get<double>();
            } else {
                return fail("want a number");
            }
            return true;
        case KIND_STRING:
        case KIND_DICT:
        case KIND_COLOR: out = utf8_repaired(as_text(value)); return true;
        case KIND_STRUCT:
            if (!value.is_object()) return fail(context.text() + ": want an object");
            return write_record(desc.type, value, out, context, depth);
        case KIND_LIST: {
            if (depth > MAX_DEPTH) return fail(TOO_DEEP);
            if (!value.is_array()) return fail("want a list");
            out = Value::array();
            const ValueDesc& elem = _tables.value(desc.elem);
            // Elements get the list's own context, so a path in a failure text names the field but
            // no position in the list.
            for (const Value& item : value) {
                Value written;
                write_value(elem, item, written, context, depth + 1);
                out.push_back(std::move(written));
            }
            return _error.empty();
        }
        case KIND_MAP: {
            if (depth > MAX_DEPTH) return fail(TOO_DEEP);
            if (!value.is_object()) return fail("want an object");
            out = Value::object();
            const ValueDesc& elem = _tables.value(desc.elem);
            // The keys of a dictionary are distinct already: appended without the lookup
            // that would make a large map quadratic to write.
            auto& entries = out.get_ref<Value::object_t&>();
            entries.reserve(value.size());
            for (auto it = value.begin(); it != value.end(); ++it) {
                Value written;
                write_value(elem, it.value(), written, context, depth + 1);
                entries.emplace_back(it.key(), std::move(written));
            }
            return _error.empty();
        }
        default: return fail("a client cannot send kind " + std::to_string(desc.kind));
    }
}

}  // namespace game::wire
