#pragma once
// Passwords and tokens of the local world: Argon2id hashes of passwords, and random
// tokens of which the store keeps only a digest, each with a lifetime.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/world_database.h"

namespace lw {

class Credentials {
public:
    struct Cost {
        // libsodium's interactive level; tests pass the minimum to stay quick.
        unsigned long long ops = 2;
        std::size_t mem_bytes = 64u << 20;
    };
    enum class Check { LIVE, EXPIRED, UNKNOWN };

    Credentials(WorldDatabase& db, Cost cost);

    // Empty when hashing failed (out of memory).
    [[nodiscard]] std::string hash_password(std::string_view password) const;
    // A hash at this cost of a password nobody has, made once: checking against it costs what
    // checking a real account's does.
    [[nodiscard]] const std::string& stand_in_hash() const { return _stand_in_hash; }
    [[nodiscard]] static bool verify_password(const std::string& hash, std::string_view password);

    // A new random token of that kind ("access", "refresh") for the account.
    [[nodiscard]] std::string issue(std::int64_t account_id, const std::string& kind, std::int64_t lifetime_s);
    [[nodiscard]] Check check(std::string_view token, const std::string& kind, std::int64_t* account_id) const;
    // Spends the token: true (and its account) only for the first use of a live one.
    bool spend(std::string_view token, const std::string& kind, std::int64_t* account_id);
    // The account of "Bearer <live access token>".
    [[nodiscard]] Check check_bearer(std::string_view authorization, std::int64_t* account_id) const;

    [[nodiscard]] static std::string random_text(std::size_t bytes);
    [[nodiscard]] static std::string digest(std::string_view token);
    [[nodiscard]] static std::int64_t now();

private:
    WorldDatabase& _db;
    Cost _cost;
    std::string _stand_in_hash;
};

}  // namespace lw
