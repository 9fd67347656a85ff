/*
 * Judges requests to create or delete a character without changing anything itself: a check
 * returns a status with a reason body, or nullopt to let the request go on. Creation is tested
 * from the request's shape to the name and then the account's count, and the first failing test
 * decides the answer.
 */
#include "server/game/character_rules.h"

#include <cctype>

namespace lw {

using engine::Value;
namespace val = engine::val;

// std::tolower is undefined for negative values, so each byte goes through unsigned char first.
std::string CharacterRules::lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool CharacterRules::well_formed(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Reading i + 1 stays in range: the last character is already known not to be a space.
        if (c == ' ' && name[i + 1] == ' ') return false;
        if (c != ' ' && !std::isalpha(c)) return false;
    }
    return true;
}

std::optional<std::pair<int, Value>> CharacterRules::refuse_creation(
    const Value& request, std::size_t owned, const std::function<bool(const std::string&)>& taken) const {
    auto refusal = [](int status, Value body) { return std::optional<std::pair<int, Value>>({status, std::move(body)}); };
    if (!request.is_object() || !val::get(request, "name").is_string() || !val::is_whole_number(val::get(request, "gender")))
        return refusal(400, {{"reason", "bad_request"}});
    const std::string name = request["name"].get<std::string>();
    const std::int64_t gender = val::get_int(request, "gender");
    if (gender != 0 && gender != 1) return refusal(400, {{"reason", "bad_request"}});
    if (name.size() < min_name_length || name.size() > max_name_length || !well_formed(name))
        return refusal(400, {{"reason", "name_invalid"}});
    // Only the request's name is lowered, so a reserved entry with a capital would never match;
    // "Admin" is found as "admin".
    if (reserved_names.contains(lower(name))) return refusal(400, {{"reason", "name_reserved"}});
    // The name is passed as typed, so ignoring case is up to the function given.
    if (taken(name)) return refusal(400, {{"reason", "name_taken"}});
    if (owned >= character_limit) return refusal(403, {{"reason", "character_limit"}, {"limit", character_limit}});
    return std::nullopt;
}

std::optional<std::pair<int, Value>> CharacterRules::refuse_deletion(bool found, bool guild_founder, bool active) {
    if (!found) return std::pair<int, Value>{404, {{"reason", "not_found"}}};
    if (guild_founder) return std::pair<int, Value>{409, {{"reason", "guild_founder"}}};
    if (active) return std::pair<int, Value>{409, {{"reason", "character_active"}}};
    return std::nullopt;
}

}  // namespace lw
