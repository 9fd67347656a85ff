#pragma once
// The accounts and tokens the local world's authentication routes read: its database,
// its credentials, its one world and the accounts' premium ledgers.

#include "server/auth/auth_api.h"
#include "server/game/premium_ledger.h"

#include <mutex>
#include "server/local_world.h"

namespace lw {

class LocalWorld::Accounts : public AuthApi::Store {
public:
    explicit Accounts(LocalWorld& world);

    std::optional<AuthApi::Account> find_account(std::string_view username) override;
    std::optional<AuthApi::Account> find_account(std::int64_t id) override;
    bool password_matches(std::int64_t account_id, std::string_view password) override;
    void check_without_account(std::string_view password) override;
    std::optional<std::int64_t> add_account(const std::string& username, const std::string& email,
                                            const std::string& password) override;
    engine::Value players_of(std::int64_t account_id) override;
    std::string issue(std::int64_t account_id, const std::string& kind, std::int64_t lifetime_s) override;
    AuthApi::Check check(std::string_view token, const std::string& kind, std::int64_t* account_id) override;
    bool spend(std::string_view token, const std::string& kind, std::int64_t* account_id) override;
    engine::Value worlds() override;
    lwnet::HttpReply premium(const std::string& path, std::int64_t account_id, const engine::Value& body) override;
    void signed_out(std::int64_t account_id) override;
    engine::Value sign_in_refusal(std::int64_t account_id) override { return _world.sign_in_ban(account_id); }

private:
    // The account's ledger as stored, or a newly opened one.
    PremiumLedger::Account ledger_of(std::int64_t account_id, std::int64_t now_s);

    LocalWorld& _world;
    PremiumLedger _ledger;
    std::mutex _premium_mutex;  // one purchase's read, check and write at a time
};

}  // namespace lw
