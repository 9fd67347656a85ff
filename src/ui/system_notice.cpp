/*
 * Runs event notices from a waiting queue through a fixed pool of cards. show_notice queues an
 * entry, and _pump passes control to _admit_one unless the stagger timer is running, in which case
 * the timer's timeout does so. _admit_one moves the oldest entry from _queue to _visible, fills a
 * free card and starts its fade tween, whose last step calls _expire. That releases the card,
 * closes the gap and pumps again, so a full screen resumes by itself. An entry's index in _visible
 * is also its slot on screen, so the order of that vector must be kept.
 */
#include "src/ui/system_notice.h"
#include "src/core/autoload.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/core/Tween.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Control.h"
#include "engine/ui/TextUtil.h"
#include "src/stores/items_db.h"
#include "src/ui/notice_card.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice_catalog.h"
#include "src/ui/ui_sound.h"

namespace game {

namespace {

std::string upper_kind(std::string_view kind) { return engine::ui_text::to_upper(kind); }

void set_alpha(engine::CanvasItem* item, float alpha) {
    engine::Color c = item->get_modulate();
    c.a = alpha;
    item->set_modulate(c);
}

}  // namespace

SystemNotice::SystemNotice() : CanvasLayer(std::string(SERVICE_NAME)) {
    set_layer(LAYER);
    set_process_mode(ProcessMode::ALWAYS);  // notices keep their timing while the game is paused
    _root = add_new<engine::Control>("Cards");
    _root->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FULL_RECT);
    _root->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    for (int i = 0; i < MAX_VISIBLE; ++i) {
        auto* card = _root->add_new<NoticeCard>("SystemNoticeCard" + std::to_string(i));
        // Left and right anchors both sit at the centre, and top and bottom both at the lower
        // edge, so the offsets alone set a card's size and place. _fit_to_width writes the
        // horizontal pair and _place the vertical pair; neither touches the other's.
        card->set_anchor(engine::SIDE_LEFT, 0.5f);
        card->set_anchor(engine::SIDE_RIGHT, 0.5f);
        card->set_anchor(engine::SIDE_TOP, 1.0f);
        card->set_anchor(engine::SIDE_BOTTOM, 1.0f);
        _place(card, slot_bottom(0));
        _cards.push_back(card);
    }
    _fit_to_width();
    _root->resized.connect(this, [this] { _fit_to_width(); });
    _stagger = add_new<engine::Timer>("Stagger");
    _stagger->set_one_shot(true);
    _stagger->set_wait_time(STAGGER);
    _stagger->timeout.connect(this, [this] { _admit_one(); });
}

SystemNotice::~SystemNotice() = default;

SystemNotice* SystemNotice::get() { return autoload_as<SystemNotice>(SERVICE_NAME); }

std::shared_ptr<const NoticeFonts> SystemNotice::fonts() {
    SystemNotice* service = get();
    if (!service) {
        // Without the service (tools, tests): one set shared while anyone holds it, not one per
        // call, since each set reads the font files and keeps glyph pages of its own.
        static std::weak_ptr<const NoticeFonts> shared;
        // The weak pointer does not keep the set alive: once the last caller lets go, lock()
        // returns null and the next call reads the fonts again.
        if (auto kept = shared.lock()) return kept;
        auto made = std::make_shared<const NoticeFonts>();
        shared = made;
        return made;
    }
    // Covers a call that comes before _ready, which then finds _fonts filled and hands the same
    // set to the cards.
    if (!service->_fonts) service->_fonts = std::make_shared<const NoticeFonts>();
    return service->_fonts;
}

void SystemNotice::_ready() {
    if (!_fonts) _fonts = std::make_shared<const NoticeFonts>();
    for (NoticeCard* card : _cards) card->set_fonts(_fonts->bold, _fonts->solid);
}

// --- class-level rules ---

double SystemNotice::hold_for(std::string_view kind, std::size_t waiting) {
    const double own = SystemNoticeCatalog::lookup(kind).hold.value_or(HOLD);
    // The more notices wait behind this one, the shorter it stays, down to HOLD_MIN. With the
    // default 3.0 seconds, four waiting give 0.75, while six would give 0.5 and are raised to
    // 0.55. Zero or one waiting keeps the full hold, which also rules out a division by zero.
    if (waiting <= 1) return own;
    return std::max(HOLD_MIN, own / static_cast<double>(waiting));
}

// Translation key built from the kind: "level_up" becomes "SYSMSG_LEVEL_UP_TITLE". A new catalog
// kind needs texts under both this key and the body key.
std::string SystemNotice::title_key(std::string_view kind) { return "SYSMSG_" + upper_kind(kind) + "_TITLE"; }
std::string SystemNotice::body_key(std::string_view kind) { return "SYSMSG_" + upper_kind(kind) + "_BODY"; }

float SystemNotice::slot_bottom(int slot) {
    // Slots stack upwards, and more negative is higher: slot 0 ends at -100, and each further slot
    // lies one card height plus 6 above it.
    return -(FIRST_SLOT_BOTTOM + static_cast<float>(slot) * (NoticeCard::HEIGHT + SLOT_SPACING));
}

engine::Color SystemNotice::tone_of(std::string_view kind) const {
    return SystemNoticeCatalog::tone_color(SystemNoticeCatalog::lookup(kind).tone);
}

std::string SystemNotice::icon_of(std::string_view kind) const {
    return std::string(SystemNoticeCatalog::lookup(kind).icon);
}

// --- queue ---

void SystemNotice::show_notice(std::string_view kind, const engine::Value& params) {
    if (kind.empty()) return;
    Entry entry;
    entry.kind = std::string(kind);
    entry.params = params.is_array() ? params : engine::Value::array();
    // Checked before an id is given out and before the queue is trimmed, so a repeated notice
    // pushes no waiting one out. When the queue does overflow, the oldest waiting entry is lost,
    // not the new one.
    if (_is_duplicate(entry)) return;
    entry.id = _next_id++;
    _queue.push_back(std::move(entry));
    while (_queue.size() > MAX_QUEUE) _queue.pop_front();
    _pump();
}

bool SystemNotice::_is_duplicate(const Entry& entry) const {
    const auto same = [&](const Entry& other) { return other.kind == entry.kind && other.params == entry.params; };
    // A notice repeats if kind and parameters equal those of a card on screen or of the last one
    // queued. Earlier queue entries are not compared, so A, B, A can all wait together.
    if (std::any_of(_visible.begin(), _visible.end(), same)) return true;
    return !_queue.empty() && same(_queue.back());
}

void SystemNotice::_pump() {
    if (!_stagger->is_stopped()) return;  // the running stagger admits the next one
    _admit_one();
}

void SystemNotice::_admit_one() {
    // Returning here does not restart the timer. The queue moves on when an expiring card or a new
    // notice calls _pump.
    if (_visible.size() >= static_cast<std::size_t>(MAX_VISIBLE) || _queue.empty()) return;
    NoticeCard* card = _free_card();
    if (!card) return;
    Entry entry = std::move(_queue.front());
    _queue.pop_front();
    entry.card = card;
    // The entry has already left the queue, so this counts only the notices behind it.
    entry.hold = hold_for(entry.kind, _queue.size());
    _render(entry);
    _play_sound(entry.kind);

    const int slot = static_cast<int>(_visible.size());
    // The card starts 8 pixels below its slot, at -92 for slot 0, and the _relayout call further
    // down slides it up to -100 while it fades in.
    _place(card, slot_bottom(slot) + LIFT);
    set_alpha(card, 0.0f);
    card->show();
    if (is_inside_tree()) {
        auto anim = engine::Tween::create(card);
        const auto getter = [card] { return card->get_modulate().a; };
        const auto setter = [card](float a) { set_alpha(card, a); };
        anim->tween_property<float>(getter, setter, 1.0f, FADE_IN);
        anim->tween_interval(entry.hold);
        anim->tween_property<float>(getter, setter, 0.0f, FADE_OUT);
        // The callback finds the entry by id because its index and address in _visible change as
        // other entries are added and erased.
        const std::uint64_t id = entry.id;
        anim->tween_callback([this, id] { _expire(id); });
        entry.anim = std::move(anim);
    }
    _visible.push_back(std::move(entry));
    _relayout();
    // Started even when the queue is now empty, so a notice arriving within the next 0.12 seconds
    // waits for the timeout instead of appearing together with this one.
    if (is_inside_tree()) _stagger->start(STAGGER);
}

void SystemNotice::_expire(std::uint64_t id) {
    const auto found = std::find_if(_visible.begin(), _visible.end(), [id](const Entry& e) { return e.id == id; });
    if (found == _visible.end()) return;
    found->card->hide();
    // Erasing keeps the order of the rest, so each card above the gap drops by one slot in the
    // relayout. The entry must be gone before _pump, or its card would still count as used.
    _visible.erase(found);
    _relayout();
    _pump();
}

void SystemNotice::_relayout() {
    // Two layout tweens would both write the same offsets, so the old one is stopped first. The
    // new one starts from each card's present offset, which lets an interrupted slide continue
    // without a jump.
    if (_layout_anim) _layout_anim->kill();
    _layout_anim.reset();
    if (_visible.empty() || !is_inside_tree()) return;
    _layout_anim = engine::Tween::create(_root);
    _layout_anim->set_parallel(true);
    for (std::size_t i = 0; i < _visible.size(); ++i) {
        NoticeCard* card = _visible[i].card;
        const float from = card->get_offset(engine::SIDE_BOTTOM);
        const float to = slot_bottom(static_cast<int>(i));
        _layout_anim->tween_method<float>([this, card](float bottom) { _place(card, bottom); }, from, to, RELAYOUT);
    }
}

float SystemNotice::left_of_centre(float screen_width) {
    const float fits = screen_width * 0.5f - NoticeCard::WIDTH - EDGE_GAP;
    // The upper limit is the place beside the hotbar, the lower one half a card left of the
    // centre, which centres the card. In between, the card's right edge stays EDGE_GAP away from
    // the screen's edge.
    return std::clamp(fits, -NoticeCard::WIDTH * 0.5f, LEFT_OF_CENTRE);
}

void SystemNotice::_fit_to_width() {
    // Before the layer has a size, the usual place beside the hotbar.
    const float width = _root->get_size().x;
    const float left = width > 0.0f ? left_of_centre(width) : LEFT_OF_CENTRE;
    for (NoticeCard* card : _cards) {
        card->set_offset(engine::SIDE_LEFT, left);
        card->set_offset(engine::SIDE_RIGHT, left + NoticeCard::WIDTH);
    }
}

void SystemNotice::_place(NoticeCard* card, float bottom) const {
    card->set_offset(engine::SIDE_TOP, bottom - NoticeCard::HEIGHT);
    card->set_offset(engine::SIDE_BOTTOM, bottom);
}

NoticeCard* SystemNotice::_free_card() const {
    for (NoticeCard* card : _cards) {
        // The pool holds MAX_VISIBLE cards and use is read from _visible alone, so there is no
        // separate flag to keep in step.
        const bool used = std::any_of(_visible.begin(), _visible.end(), [card](const Entry& e) { return e.card == card; });
        if (!used) return card;
    }
    return nullptr;
}

// --- one card ---

void SystemNotice::_render(const Entry& entry) {
    const NoticeKind& kind = SystemNoticeCatalog::lookup(entry.kind);
    std::string item_id;
    // The parameter counts as an item id only if the notice really carries it and it is a string;
    // otherwise item_id stays empty and the value is treated like the others.
    if (kind.item_param && *kind.item_param < static_cast<int>(entry.params.size())) {
        const engine::Value& param = entry.params[static_cast<std::size_t>(*kind.item_param)];
        if (param.is_string()) item_id = param.get<std::string>();
    }
    ItemsDB* items = ItemsDB::get();
    engine::Value resolved = engine::Value::array();
    for (std::size_t i = 0; i < entry.params.size(); ++i) {
        const engine::Value& param = entry.params[i];
        // A non-empty item_id implies that item_param is set, so the test order guards the
        // dereference. The item becomes its display name, or the bare id without ItemsDB; other
        // strings are translated and numbers pass unchanged.
        if (!item_id.empty() && static_cast<int>(i) == *kind.item_param) {
            resolved.push_back(items ? items->get_display_name(item_id) : item_id);
        } else if (param.is_string()) {
            resolved.push_back(engine::tr(param.get<std::string>()));
        } else {
            resolved.push_back(param);
        }
    }
    NoticeCard::Content content;
    content.tone = SystemNoticeCatalog::tone_color(kind.tone);
    if (items && !item_id.empty() && ItemsDB::is_safe_id(item_id)) content.item_icon = items->get_icon(item_id);
    content.glyph = _fonts ? _fonts->glyph(kind.icon) : std::string();
    // Upper-casing comes after filling, so inserted names are capitalised along with the title;
    // the body keeps its case.
    content.title = engine::ui_text::to_upper(engine::TextFormat::fill(engine::tr(title_key(entry.kind)), resolved));
    content.body = engine::TextFormat::fill(engine::tr(body_key(entry.kind)), resolved);
    entry.card->show_content(content);
}

void SystemNotice::_play_sound(std::string_view kind) const {
    UISound* sound = UISound::get();
    if (!sound) return;
    switch (SystemNoticeCatalog::lookup(kind).sound) {
        case NoticeKind::Sound::SUCCESS: sound->play_success(); break;
        case NoticeKind::Sound::WARNING: sound->play_warning(); break;
        case NoticeKind::Sound::ERROR: sound->play_error(); break;
        case NoticeKind::Sound::NONE: break;
    }
}

// --- looked at from outside ---

std::vector<std::string> SystemNotice::visible_kinds() const {
    std::vector<std::string> kinds;
    for (const Entry& entry : _visible) kinds.push_back(entry.kind);
    return kinds;
}

std::vector<std::string> SystemNotice::waiting_kinds() const {
    std::vector<std::string> kinds;
    for (const Entry& entry : _queue) kinds.push_back(entry.kind);
    return kinds;
}

NoticeCard* SystemNotice::card(int index) const {
    return index >= 0 && index < static_cast<int>(_cards.size()) ? _cards[static_cast<std::size_t>(index)] : nullptr;
}

NoticeCard* SystemNotice::visible_card(int index) const {
    return index >= 0 && index < static_cast<int>(_visible.size()) ? _visible[static_cast<std::size_t>(index)].card
                                                                   : nullptr;
}

double SystemNotice::visible_hold(int index) const {
    return index >= 0 && index < static_cast<int>(_visible.size()) ? _visible[static_cast<std::size_t>(index)].hold
                                                                   : 0.0;
}

}  // namespace game
