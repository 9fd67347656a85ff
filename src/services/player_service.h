#pragma once
// Character creation and deletion over the game server's HTTP interface (the
// configured default server, not the chosen channel's): one request per
// operation with a fresh access token, the answer turned into a success signal
// or a failure signal carrying a translated text. One creation and one
// deletion may run at a time.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class PlayerService : public engine::Node {
public:
    static constexpr double REQUEST_TIMEOUT = 5.0;
    static constexpr std::int64_t RESPONSE_SIZE_LIMIT = 1 << 20;

    PlayerService();

    [[nodiscard]] static PlayerService* get();

    // gender: 0 male, 1 female.
    void create_character(std::string_view character_name, std::int64_t gender = 0);
    void delete_character(std::int64_t character_id);

    bool is_creating_character = false;
    bool is_deleting_character = false;

    engine::Signal<const engine::Value&> character_created;
    engine::Signal<const std::string&> character_creation_failed;
    engine::Signal<std::int64_t> character_deleted;
    engine::Signal<const std::string&> character_deletion_failed;

    // The failure texts of a creation refusal and of a deletion refusal.
    [[nodiscard]] static std::string creation_refusal_text(int status, const engine::Value& body);
    [[nodiscard]] static std::string deletion_refusal_text(int status, const engine::Value& body);

private:
    void send_create(const std::string& name, std::int64_t gender);
    void send_delete(std::int64_t character_id);
    void fail_create(const std::string& message);
    void fail_delete(const std::string& message);
};

}  // namespace game
