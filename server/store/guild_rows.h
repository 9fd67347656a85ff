#pragma once
// A guild as the local world's store keeps it: its profile and its members with their
// ranks (0 member, 1 officer, 2 founder), contribution settings and stash right.

#include <cstdint>
#include <string>
#include <vector>

namespace lw {

struct GuildMemberRow {
    std::int64_t character_id = 0;
    int rank = 0;
    int contribution_percent = 0;
    std::int64_t contributed_experience = 0;
    bool can_withdraw_stash = false;
};

struct GuildRow {
    std::int64_t id = 0;  // 0 until stored
    std::string name;
    std::string tag;
    std::string description;
    int level = 1;
    std::int64_t experience = 0;
    std::vector<GuildMemberRow> members;  // in joining order
};

}  // namespace lw
