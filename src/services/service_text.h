#pragma once
// The account and web services' user-facing texts: a translated message with
// its one argument filled in.

#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"

namespace game::service_text {

[[nodiscard]] inline std::string text_with(std::string_view key, const engine::Value& arg) {
    return engine::TextFormat::format(engine::tr(key), engine::Value::array({arg}));
}

}  // namespace game::service_text
