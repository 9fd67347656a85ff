#include "src/services/wire/wire_hello_caps.h"

#include <string_view>

#include "src/services/wire/wire_tables.h"
#include "src/services/wire/wire_values.h"

namespace game::wire {

namespace {

namespace val = engine::val;

const Value& list_of(const Value& owner, std::string_view key) {
    static const Value empty = Value::array();
    const Value& v = val::get(owner, key);
    return v.is_array() ? v : empty;
}

std::string over(std::size_t cap, const char* what) {
    return "hello declares more than " + std::to_string(cap) + " " + what;
}

class CapCheck {
public:
    // Books one name (or dictionary value when `name` is false) against the caps on text.
    bool text(const Value& v, bool name) {
        const std::size_t bytes = v.is_string() ? v.get_ref<const std::string&>().size() : as_text(v).size();
        if (name && bytes > HelloCaps::NAME_BYTES) {
            error = "hello has a name longer than " + std::to_string(HelloCaps::NAME_BYTES) + " bytes";
            return false;
        }
        total += bytes;
        if (total > HelloCaps::TEXT_BYTES) {
            error = "hello holds more than " + std::to_string(HelloCaps::TEXT_BYTES) + " bytes of text";
            return false;
        }
        return true;
    }
    bool count(std::size_t n, std::size_t cap, const char* what) {
        if (n <= cap) return true;
        error = over(cap, what);
        return false;
    }
    std::string error;

private:
    std::size_t total = 0;
};

bool check_types(CapCheck& check, const Value& types) {
    if (!check.count(types.size(), HelloCaps::RECORD_TYPES, "record types")) return false;
    for (const Value& type : types) {
        if (!check.text(val::get(type, "name"), true)) return false;
        for (const Value& field : list_of(type, "fields"))
            if (!check.text(val::get(field, "name"), true)) return false;
    }
    return true;
}

bool check_messages(CapCheck& check, const Value& messages) {
    std::size_t incoming = 0;
    std::size_t outgoing = 0;
    for (const Value& m : messages) {
        ++(val::get_int(m, "dir", 0) == DIR_SERVER ? incoming : outgoing);
        if (!check.text(val::get(m, "name"), true)) return false;
    }
    return check.count(incoming, HelloCaps::MESSAGES_EACH_WAY, "incoming messages") &&
           check.count(outgoing, HelloCaps::MESSAGES_EACH_WAY, "outgoing messages");
}

bool check_unions_and_dicts(CapCheck& check, const Value& unions, const Value& dicts) {
    if (!check.count(unions.size(), HelloCaps::UNIONS, "unions")) return false;
    for (const Value& u : unions) {
        if (!check.text(val::get(u, "name"), true)) return false;
        if (!check.count(list_of(u, "types").size(), HelloCaps::UNION_MEMBERS, "members in a union")) return false;
    }
    if (!check.count(dicts.size(), HelloCaps::DICTIONARIES, "dictionaries")) return false;
    for (const Value& d : dicts) {
        if (!check.text(val::get(d, "name"), true)) return false;
        const Value& values = list_of(d, "values");
        if (!check.count(values.size(), HelloCaps::DICTIONARY_ENTRIES, "entries in a dictionary")) return false;
        for (const Value& entry : values)
            if (!check.text(entry, false)) return false;
    }
    return true;
}

}  // namespace

std::string hello_cap_error(const Value& hello) {
    CapCheck check;
    if (check_types(check, list_of(hello, "types")) && check_messages(check, list_of(hello, "messages")) &&
        check_unions_and_dicts(check, list_of(hello, "unions"), list_of(hello, "dicts")))
        return {};
    return check.error;
}

}  // namespace game::wire
