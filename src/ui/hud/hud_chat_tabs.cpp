/*
 * Builds, finds, evicts and removes the tabs, and keeps the channel selector and the "+" menu in
 * step with them. A tab's identity lives in its metadata, which the lookups scan, while private
 * tabs are also kept in a map from partner to message box. New tabs pass through one helper that
 * first makes room, and removals through another that also clears the map entry. _setup_chat_tabs
 * has to run before the "+" menu is used, since it creates the button and the menu. Paths that
 * open or close a tab finish by rebuilding the selector, because its entries store tab indexes.
 */
#include "src/ui/hud/hud_chat_tabs.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/PopupMenu.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TabBar.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/chat_web_socket_service.h"
#include "src/core/global.h"
#include "src/ui/components/chat_log_box.h"
#include "src/ui/components/chat_text.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_chat_buffer.h"
#include "src/ui/hud/portrait_layout.h"
#include "src/ui/hud/hud_chat_input.h"
#include "src/ui/hud/hud_floating_chat.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Channels whose membership the server decides: the client neither subscribes to nor unsubscribes
// from them here. The two prefixes repeat SERVER_GRANTED_CHANNEL_PREFIXES, so a new kind has to be
// added in both places.
bool granted(std::string_view channel) {
    return channel.starts_with("guild.") || channel.starts_with("party.");
}

// Falls back to "channel.1" while no Global exists, so setup and the "+" menu get a usable channel
// name either way.
std::string game_channel() {
    const Global* global = Global::get();
    return "channel." + std::to_string(global ? global->selected_channel_id : 1);
}

// A node name that keeps only letters, digits and '_' of an outside name.
std::string node_name_of(std::string_view prefix, std::string_view name) {
    // The prefix counts towards the 64 bytes. Bytes outside ASCII are replaced one by one, so a
    // two-byte letter becomes two underscores. Different names can therefore end up equal, which
    // is why tabs are looked up by metadata instead.
    std::string out(prefix);
    for (char c : name) {
        // isalnum is only defined for unsigned char values and EOF, so a negative char must be
        // converted first.
        const auto u = static_cast<unsigned char>(c);
        out += (std::isalnum(u) != 0 && u < 0x80) ? c : '_';
        if (out.size() >= 64) break;
    }
    return out;
}

// A tab without a whole-number "active_at" counts as 0, which makes it the first candidate when
// _make_room looks for the oldest.
std::int64_t activity_of(const engine::Node* tab) {
    const Value& at = tab->get_meta("active_at");
    return at.is_number_integer() ? at.get<std::int64_t>() : 0;
}

}  // namespace

HudChatTabs::HudChatTabs(HudChat& chat) : _chat(chat) {}

std::string HudChatTabs::tab_title(std::string_view channel) {
    if (channel == "global") return "Global";
    if (channel == "trade") return "Trade";
    if (channel == "help") return "Help";
    if (channel == LOG_CHANNEL) return "Log";
    // The 8 is the length of "channel.", so "channel.3" gives "Ch.3".
    if (channel.starts_with("channel.")) return engine::TextFormat::format("Ch.%s", Value::array({std::string(channel.substr(8))}));
    if (channel.starts_with("guild.")) return engine::tr("CHAT_TAB_GUILD");
    if (channel.starts_with("party.")) return engine::tr("CHAT_TAB_PARTY");
    // Any other name is shown as it came, after cleaning, because it may come from outside the
    // client.
    return ChatText::clean_line(channel);
}

// Relies on the child name "Messages" that _new_tab gives the box. The result is null for a null
// tab or a child of another type.
HudChatTabs::Box* HudChatTabs::messages_of(const Tab* tab) { return tab ? dynamic_cast<Box*>(tab->get_node("Messages")) : nullptr; }

// Gives "" for a null tab and for a private tab, which has no "channel" tag. Callers use that to
// test a tab without checking for null first.
std::string HudChatTabs::channel_of(const Tab* tab) {
    return tab && tab->get_meta("channel").is_string() ? tab->get_meta("channel").get<std::string>() : "";
}

std::string HudChatTabs::partner_of(const Tab* tab) {
    return tab && tab->get_meta("target_player").is_string() ? tab->get_meta("target_player").get<std::string>() : "";
}

int HudChatTabs::tab_count() const { return _chat.chat_tabs() ? _chat.chat_tabs()->get_tab_count() : 0; }

HudChatTabs::Tab* HudChatTabs::tab(int index) const {
    return _chat.chat_tabs() ? dynamic_cast<Tab*>(_chat.chat_tabs()->get_tab_control(index)) : nullptr;
}

HudChatTabs::Tab* HudChatTabs::current_tab() const {
    return _chat.chat_tabs() ? dynamic_cast<Tab*>(_chat.chat_tabs()->get_current_tab_control()) : nullptr;
}

// Tabs already queued for deletion are skipped, so a caller is not handed a box that is about to
// vanish.
HudChatTabs::Tab* HudChatTabs::_find_channel_tab(std::string_view channel) const {
    for (int i = 0; i < tab_count(); ++i)
        if (Tab* t = tab(i); t && !t->is_queued_for_deletion() && t->get_meta("channel").is_string() && channel_of(t) == channel)
            return t;
    return nullptr;
}

// partner_of gives "" for channel tabs, so an empty partner must not match; otherwise the first
// channel tab would be returned as a private one.
HudChatTabs::Tab* HudChatTabs::_find_private_tab(std::string_view partner) const {
    for (int i = 0; i < tab_count(); ++i)
        if (Tab* t = tab(i); t && !t->is_queued_for_deletion() && partner_of(t) == partner && !partner.empty()) return t;
    return nullptr;
}

// Makes room first, so the tab being added can't itself be picked for removal. The caller must set
// the "channel" or "target_player" tag afterwards, as the lookups can't find the tab until then.
HudChatTabs::Tab* HudChatTabs::_new_tab(std::string_view node_name, const std::string& title) {
    _make_room();
    auto tab = std::make_unique<Tab>(std::string(node_name));
    tab->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    auto* box = tab->add_new<ChatLogBox>("Messages");
    box->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // The container takes ownership here; `added` is only a borrowed pointer. The title is set
    // after this step because it needs the tab's index, which exists only once the tab is a child.
    Tab* added = static_cast<Tab*>(_chat.chat_tabs()->add_child(std::move(tab)));
    _chat.chat_tabs()->set_tab_title(_chat.chat_tabs()->get_tab_idx_from_control(added), title);
    // A new tab starts as the most recently active one. Without this stamp it would count as 0 and
    // be the next to go.
    added->set_meta("active_at", static_cast<std::int64_t>(_chat.next_activity()));
    return added;
}

// Runs before a tab is added, so at 32 tabs one goes and the new one brings the count back to 32.
// With activities 5, 3 and 9 on the removable tabs, the one with 3 is freed; on a tie the leftmost
// goes. The tab is only closed here, with no unsubscribe sent to the server.
void HudChatTabs::_make_room() {
    if (static_cast<std::size_t>(tab_count()) < MAX_TABS) return;
    Tab* current = current_tab();
    Tab* oldest = nullptr;
    for (int i = 0; i < tab_count(); ++i) {
        Tab* t = tab(i);
        const std::string channel = channel_of(t);
        if (!t || t == current || channel == "global" || channel == LOG_CHANNEL) continue;
        if (!oldest || activity_of(t) < activity_of(oldest)) oldest = t;
    }
    if (oldest) _remove_tab(oldest);
}

// The partner name is copied and its map entry erased before the tab is freed, because the name is
// read from the tab's own metadata. The tab is freed at once, so callers must not touch the
// pointer or its box afterwards.
void HudChatTabs::_remove_tab(Tab* t) {
    if (!t) return;
    const std::string partner = partner_of(t);
    if (!partner.empty()) private_chats.erase(partner);
    Tab* current = current_tab();
    t->free();
    // The current tab stays current when a tab before it goes.
    if (current && current != t) _chat.chat_tabs()->set_current_tab(_chat.chat_tabs()->get_tab_idx_from_control(current));
}

// Expects the scene to hold the "General" and "Log" scroll containers and the panel to have a
// Control as parent. Those two tabs are tagged before others are opened, so that the lookups
// recognise them.
void HudChatTabs::_setup_chat_tabs() {
    engine::TabContainer* tabs = _chat.chat_tabs();
    tabs->get_tab_bar()->set_tab_close_display_policy(engine::TabBar::CloseButtonPolicy::SHOW_ALWAYS);
    tabs->get_tab_bar()->set_drag_to_rearrange_enabled(true);
    tabs->get_tab_bar()->tab_close_pressed.connect(&_chat.hud(), [this](int i) { _on_chat_tab_close_pressed(i); });
    tabs->tab_changed.connect(&_chat.hud(), [this](int i) { _on_chat_tab_changed(i); });
    _chat.channel_selector()->item_selected.connect(&_chat.hud(), [this](int i) { _on_channel_selector_selected(i); });
    if (Global* global = Global::get())
        global->chat_settings_changed.connect(&_chat.hud(), [this](const std::string& k, const Value& v) {
            _on_chat_settings_changed(k, v);
        });

    Tab* general = dynamic_cast<Tab*>(tabs->get_node("General"));
    general->set_meta("channel", "global");
    tabs->set_tab_title(tabs->get_tab_idx_from_control(general), "Global");
    Tab* log = dynamic_cast<Tab*>(tabs->get_node("Log"));
    log->set_meta("channel", std::string(LOG_CHANNEL));
    tabs->set_tab_title(tabs->get_tab_idx_from_control(log), "Log");
    // No subscription is requested for the two starting channels; only their tabs are made.
    _open_channel_tab("trade", false);
    _open_channel_tab(game_channel(), false);
    // New tabs are added at the end, so Log is moved behind them once they exist.
    tabs->move_child(log, tabs->get_child_count() - 1);

    // The "+" button at the right end of the tab row, with its menu: beside the panel in
    // the HUD's Control (the panel lays out every child it has), shown with it.
    auto* control = dynamic_cast<engine::Control*>(_chat.chat_panel()->get_parent());
    auto* add = control->add_new<engine::Button>("AddChannelButton");
    add->set_text("+");
    add->set_tooltip_text("Otwórz kanał");
    add->set_focus_mode(engine::Control::FocusMode::NONE);
    for (engine::Side side : {engine::SIDE_LEFT, engine::SIDE_TOP, engine::SIDE_RIGHT, engine::SIDE_BOTTOM})
        add->set_anchor(side, _chat.chat_panel()->get_anchor(side));
    // Both horizontal offsets are measured from the panel's right edge: with a right offset of 400
    // the button runs from 368 to 396, which is 28 wide. It starts 4 below the panel's top offset
    // and is 24 high.
    const float right = _chat.chat_panel()->get_offset(engine::SIDE_RIGHT) - 4;
    const float top = _chat.chat_panel()->get_offset(engine::SIDE_TOP) + 4;
    add->set_offset(engine::SIDE_LEFT, right - 28);
    add->set_offset(engine::SIDE_RIGHT, right);
    add->set_offset(engine::SIDE_TOP, top);
    add->set_offset(engine::SIDE_BOTTOM, top + 24);
    add->set_visible(_chat.chat_panel()->is_visible());
    _chat.chat_panel()->visibility_changed.connect(add, [this] { _add_button->set_visible(_chat.chat_panel()->is_visible()); });
    add->pressed.connect(&_chat.hud(), [this] { _on_add_channel_pressed(); });
    _add_button = add;
    _add_menu = add->add_new<engine::PopupMenu>("AddChannelMenu");
    _add_menu->id_pressed.connect(&_chat.hud(), [this](int id) { _on_add_channel_selected(id); });
    tabs->get_tab_bar()->set_custom_minimum_size({0, 24});
    _sync_channel_selector();
}

// Reopens the log tab if it is missing, so game log lines have a box to go to.
HudChatTabs::Box* HudChatTabs::_log_box() {
    if (Tab* log = _find_channel_tab(LOG_CHANNEL)) return messages_of(log);
    return _open_channel_tab(LOG_CHANNEL, false);
}

// Returns the existing tab's box if the channel is already open, and in that case sends no
// subscription even when `do_subscribe` is set. For a new "guild.7" the node is named
// "Tab_guild_7" while the tag keeps the dotted name. Opening a tab does not make it current;
// callers do that themselves.
HudChatTabs::Box* HudChatTabs::_open_channel_tab(std::string_view channel, bool do_subscribe) {
    if (Tab* existing = _find_channel_tab(channel)) return messages_of(existing);
    std::string name = channel == LOG_CHANNEL ? "Log" : "Tab_" + std::string(channel);
    std::replace(name.begin(), name.end(), '.', '_');
    Tab* t = _new_tab(node_name_of("", name), tab_title(channel));
    t->set_meta("channel", ChatText::clean_line(channel));
    _sync_channel_selector();
    if (do_subscribe && channel != LOG_CHANNEL)
        if (ChatWebSocketService* socket = ChatWebSocketService::get()) socket->subscribe_channel(std::string(channel));
    return messages_of(t);
}

// Creates the tab if needed but never subscribes, so asking for a channel's box sends nothing to
// the server.
HudChatTabs::Box* HudChatTabs::_get_channel_tab_container(std::string_view channel) {
    return _open_channel_tab(channel, false);
}

// The name is cleaned before the lookup, so the map key, the tab title and the "target_player" tag
// are the same string. An entry whose box reference is empty counts as missing and is overwritten
// with the new tab's box.
HudChatTabs::Box* HudChatTabs::_get_or_create_private_tab(std::string_view partner_name) {
    const std::string partner = ChatText::clean_line(partner_name);
    if (const auto it = private_chats.find(partner); it != private_chats.end() && it->second) return it->second.get();
    Tab* t = _new_tab(node_name_of("PM_", partner), partner);
    t->set_meta("target_player", partner);
    Box* box = messages_of(t);
    private_chats[partner] = box;
    _sync_channel_selector();
    return box;
}

void HudChatTabs::open_private_chat_tab(std::string_view target_name) {
    Box* box = _get_or_create_private_tab(target_name);
    engine::TabContainer* tabs = _chat.chat_tabs();
    const std::string partner = ChatText::clean_line(target_name);
    for (int i = 0; i < tab_count(); ++i) {
        if (tabs->get_tab_title(i) == partner) {
            tabs->set_current_tab(i);
            break;
        }
    }
    (void)box;
    _chat.input().show_chat_panel();
    _chat.buffer()._scroll_active_tab_to_bottom();
}

// A private tab simply goes, and the log tab stays. A guild or party tab is removed without
// unsubscribing, so it can be picked again in the "+" menu and comes back at the next server sync
// while the channel is still listed. Any other channel is unsubscribed first.
void HudChatTabs::_on_chat_tab_close_pressed(int tab_idx) {
    Tab* t = tab(tab_idx);
    if (!t) return;
    // Copied out of the tab, since the name is still needed while the tab itself is being freed.
    const std::string channel = channel_of(t);
    if (!partner_of(t).empty()) {
        _remove_tab(t);
    } else if (channel == LOG_CHANNEL) {
        return;
    } else if (granted(channel)) {
        _remove_tab(t);
    } else {
        if (ChatWebSocketService* socket = ChatWebSocketService::get()) socket->unsubscribe_channel(channel);
        _remove_tab(t);
    }
    _sync_channel_selector();
}

void HudChatTabs::_on_chat_tab_changed(int) { _sync_channel_selector(); }

// Keeps at most one tab per prefix, for the first matching channel in the server's list. When
// "guild.7" gives way to "guild.9", the old tab is removed and the new one opened. Without a
// socket or a matching channel, the tabs of that prefix are removed.
void HudChatTabs::_sync_server_granted_chat_tabs() {
    const ChatWebSocketService* socket = ChatWebSocketService::get();
    for (std::string_view prefix : SERVER_GRANTED_CHANNEL_PREFIXES) {
        std::string granted_channel;
        if (socket)
            for (const std::string& channel : socket->subscribed_channels)
                if (channel.starts_with(prefix)) {
                    granted_channel = channel;
                    break;
                }
        // Runs backwards because a removal shifts the indexes of the tabs behind it.
        for (int i = tab_count() - 1; i >= 0; --i) {
            Tab* t = tab(i);
            const std::string channel = channel_of(t);
            if (channel.starts_with(prefix) && channel != granted_channel) _remove_tab(t);
        }
        if (!granted_channel.empty()) _open_channel_tab(granted_channel, false);
    }
    _sync_channel_selector();
}

// Tab entries are added first and in tab order, so entry i stands for tab i and the current tab's
// index can be used for select(). The separator and the action entries must stay after them.
void HudChatTabs::_sync_channel_selector() {
    engine::OptionButton* selector = _chat.channel_selector();
    if (!selector || !_chat.chat_tabs()) return;
    selector->clear();
    for (int i = 0; i < tab_count(); ++i) {
        const int index = selector->add_item(_chat.chat_tabs()->get_tab_title(i));
        selector->set_item_metadata(index, Value{{"action", "tab"}, {"index", i}});
    }
    selector->add_separator();
    selector->set_item_metadata(selector->add_item("WHISPER"), Value{{"action", "whisper"}});
    selector->set_item_metadata(selector->add_item("+ KANAŁ"), Value{{"action", "add"}});
    // The log tab can't be closed, so the closing entry is left out while it is current.
    const Tab* current = current_tab();
    if (current && (!partner_of(current).empty() || channel_of(current) != LOG_CHANNEL))
        selector->set_item_metadata(selector->add_item("× ZAMKNIJ BIEŻĄCY"), Value{{"action", "close"}});
    if (tab_count() > 0) {
        // Clamped because the container may report no current tab: -1 becomes 0.
        const int index = std::clamp(_chat.chat_tabs()->get_current_tab(), 0, tab_count() - 1);
        selector->select(index);
        selector->set_tooltip_text(engine::TextFormat::format("Kanał: %s", Value::array({_chat.chat_tabs()->get_tab_title(index)})));
    }
}

void HudChatTabs::_on_channel_selector_selected(int index) {
    engine::OptionButton* selector = _chat.channel_selector();
    // Held by value, as the selector's entries are cleared and rebuilt while the choice is being
    // carried out.
    const Value meta = selector->get_item_metadata(index);
    const std::string action = val::get_string(meta, "action");
    if (action == "tab") {
        _chat.chat_tabs()->set_current_tab(static_cast<int>(val::get_int(meta, "index")));
        _chat.buffer()._scroll_active_tab_to_bottom();
        return;
    }
    if (action == "whisper") {
        engine::LineEdit* input = _chat.chat_input();
        input->set_text("/w ");
        // Puts the caret after "/w ", at column 3, so the player types the name next.
        input->set_caret_column(input->get_char_count());
        input->grab_focus();
    } else if (action == "add") {
        _on_add_channel_pressed();
    } else if (action == "close") {
        _on_chat_tab_close_pressed(_chat.chat_tabs()->get_current_tab());
    }
    // The action entries are not tabs, so the selector has to be set back to show the current one.
    _sync_channel_selector();
}

// Offers only channels without an open tab, each once. Ids count the entries actually added: with
// Global and Trade open and "channel.1" closed, id 0 stands for "channel.1". The id map is cleared
// together with the menu, so ids from an earlier menu don't linger.
void HudChatTabs::_rebuild_add_channel_menu() {
    _add_menu->clear();
    _add_menu_channels.clear();
    std::vector<std::string> offered{"global", "trade", game_channel()};
    if (const ChatWebSocketService* socket = ChatWebSocketService::get())
        for (const std::string& channel : socket->subscribed_channels)
            if (granted(channel)) offered.push_back(channel);
    int id = 0;
    for (const std::string& channel : offered) {
        if (_find_channel_tab(channel) || std::find_if(_add_menu_channels.begin(), _add_menu_channels.end(), [&](const auto& e) {
                                              return e.second == channel;
                                          }) != _add_menu_channels.end())
            continue;
        _add_menu->add_item(tab_title(channel), id);
        _add_menu_channels[id++] = channel;
    }
}

void HudChatTabs::_on_add_channel_pressed() {
    _rebuild_add_channel_menu();
    // With nothing left to offer, no empty popup is opened.
    if (_add_menu->get_item_count() == 0) return;
    const engine::Rect2 button = _add_button->get_global_rect();
    // Opens at the button's lower left corner: a button at (300, 40) that is 24 high puts the menu
    // at (300, 64).
    _add_menu->popup(engine::Rect2{{button.position.x, button.position.y + button.size.y}, {}});
}

void HudChatTabs::_on_add_channel_selected(int id) {
    const auto it = _add_menu_channels.find(id);
    if (it == _add_menu_channels.end()) return;
    const std::string channel = it->second;
    // Guild and party channels are already subscribed by the server, so only the others send a
    // request.
    Box* box = _open_channel_tab(channel, !granted(channel));
    if (Tab* t = _find_channel_tab(channel); t && box)
        _chat.chat_tabs()->set_current_tab(_chat.chat_tabs()->get_tab_idx_from_control(t));
    _chat.input().show_chat_panel();
    _sync_channel_selector();
}

// Acts only on a boolean false; switching a setting on, or a value of another type, changes
// nothing here.
void HudChatTabs::_on_chat_settings_changed(const std::string& key, const Value& value) {
    const bool off = value.is_boolean() && !value.get<bool>();
    // A chat docked into the phone layout's tab stays: the tab is how it is shown there.
    const auto* portrait = _chat.hud().get_node_as<PortraitLayout>("Control/PortraitLayout");
    if (key == "visible" && off && !(portrait && portrait->docks_chat())) _chat.input()._dismiss_chat_panel();
    if (key == "fade" && off) _chat.floating().hide_all();
}

}  // namespace game
