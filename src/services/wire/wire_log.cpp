// The codec's log hooks, kept apart so a build of the codec alone (the fuzz
// target) can swap in quiet ones.

#include "src/services/wire/wire_values.h"
#include "src/core/log.h"

namespace game::wire {

void warn_once(const std::string& key, std::string_view event, const Value& fields) {
    if (Log* log = Log::get()) log->warn_once(key, event, fields);
}

void warn(std::string_view event, const Value& fields) {
    if (Log* log = Log::get()) log->warn(event, fields);
}

}  // namespace game::wire
