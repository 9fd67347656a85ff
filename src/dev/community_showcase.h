#pragma once
// Root calls of the scenario scene that show the community and party windows against the
// local world: the community window opened from the menu bar, the first friend request
// accepted, the ranking tab shown, the guild tab (as the world has it, or the
// members of a guild the player leads), the party tab, a party made that then invites Lyra, the invite dialog
// searching a name, and a party of five (Lyra the support target, one member away, one under seven conditions).

namespace game {

class GameRoot;

class CommunityShowcase {
public:
    static void open_community(GameRoot& root);
    static void accept_first_request(GameRoot& root);
    static void show_ranking(GameRoot& root);
    // The guild tab as the world has it (a newcomer: Lyra's invitation and the founding form).
    static void show_guild(GameRoot& root);
    // The guild tab's members view of a guild led by the player: founder, officer, members, one away.
    static void show_guild_members(GameRoot& root);
    static void show_party(GameRoot& root);
    static void create_party(GameRoot& root);
    static void invite_lyra(GameRoot& root);
    // The invite dialog open with "Ly" typed, so the search lists who matches.
    static void open_invite_dialog(GameRoot& root);
    static void show_party_of_five(GameRoot& root);
};

}  // namespace game
