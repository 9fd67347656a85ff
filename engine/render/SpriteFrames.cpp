/*
 * Stores animations in a map sorted by name and edits them through find, which gives null for an
 * unknown name. Most edits of a missing animation therefore do nothing and reads return a
 * fallback, while add_frame creates it. The revision moves when the set of names may have changed,
 * which tells holders of an Animation pointer to look it up again. Edits to frames, speed or loop
 * leave it alone, since the map entry stays where it is.
 */
#include "engine/render/SpriteFrames.h"

#include <algorithm>

namespace engine {

SpriteFrames::SpriteFrames() { add_animation(DEFAULT_ANIMATION); }

const SpriteFrames::Animation* SpriteFrames::find(std::string_view name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : &it->second;
}

SpriteFrames::Animation* SpriteFrames::find(std::string_view name) {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : &it->second;
}

void SpriteFrames::add_animation(std::string_view name) {
    // An existing animation keeps its frames and settings, and the revision stays, as no pointer
    // was affected.
    if (_animations.try_emplace(std::string(name)).second) ++_revision;
}
bool SpriteFrames::has_animation(std::string_view name) const { return find(name) != nullptr; }

void SpriteFrames::remove_animation(std::string_view name) {
    if (auto it = _animations.find(name); it != _animations.end()) _animations.erase(it);
    // Counts up even when the name was absent, which costs pointer holders just one extra lookup.
    ++_revision;
}

void SpriteFrames::rename_animation(std::string_view from, std::string_view to) {
    auto it = _animations.find(from);
    // A taken target name is refused rather than overwritten; this also covers renaming to the
    // same name.
    if (it == _animations.end() || has_animation(to)) return;
    // Moved out before the erase destroys it. The entry is then rebuilt under the new key at
    // another address, hence the new revision.
    Animation moved = std::move(it->second);
    _animations.erase(it);
    _animations.emplace(std::string(to), std::move(moved));
    ++_revision;
}

std::vector<std::string> SpriteFrames::get_animation_names() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : _animations) names.push_back(name);
    return names;
}

void SpriteFrames::clear_all() {
    _animations.clear();
    ++_revision;
    add_animation(DEFAULT_ANIMATION);
}

void SpriteFrames::set_animation_speed(std::string_view name, double fps) {
    if (Animation* a = find(name)) a->speed = std::max(fps, 0.0);
}

double SpriteFrames::get_animation_speed(std::string_view name) const {
    const Animation* a = find(name);
    return a ? a->speed : 0.0;
}

void SpriteFrames::set_animation_loop(std::string_view name, bool loop) {
    if (Animation* a = find(name)) a->loop = loop;
}

bool SpriteFrames::get_animation_loop(std::string_view name) const {
    const Animation* a = find(name);
    return a && a->loop;
}

void SpriteFrames::add_frame(std::string_view name, TextureRef texture, float duration, int at) {
    // Makes sure the find below can't return null.
    add_animation(name);
    Animation* a = find(name);
    Frame frame{std::move(texture), std::max(duration, 0.0f)};
    // An index at or past the end appends too: with 3 frames, at = 3 appends and at = 1 puts the
    // frame second.
    if (at < 0 || at >= static_cast<int>(a->frames.size())) a->frames.push_back(std::move(frame));
    else a->frames.insert(a->frames.begin() + at, std::move(frame));
}

void SpriteFrames::set_frame(std::string_view name, int index, TextureRef texture, float duration) {
    Animation* a = find(name);
    if (!a || index < 0 || index >= static_cast<int>(a->frames.size())) return;
    // Replaces the duration as well, so leaving that argument out sets it back to 1.
    a->frames[index] = Frame{std::move(texture), std::max(duration, 0.0f)};
}

void SpriteFrames::remove_frame(std::string_view name, int index) {
    Animation* a = find(name);
    if (!a || index < 0 || index >= static_cast<int>(a->frames.size())) return;
    // Later frames move down by one, so indices held elsewhere past this one now name a different
    // frame.
    a->frames.erase(a->frames.begin() + index);
}

void SpriteFrames::clear(std::string_view name) {
    // Speed and loop survive, and a kept Animation pointer stays valid but now sees no frames.
    if (Animation* a = find(name)) a->frames.clear();
}

int SpriteFrames::get_frame_count(std::string_view name) const {
    const Animation* a = find(name);
    return a ? static_cast<int>(a->frames.size()) : 0;
}

TextureRef SpriteFrames::get_frame_texture(std::string_view name, int index) const {
    const Animation* a = find(name);
    if (!a || index < 0 || index >= static_cast<int>(a->frames.size())) return nullptr;
    return a->frames[index].texture;
}

float SpriteFrames::get_frame_duration(std::string_view name, int index) const {
    const Animation* a = find(name);
    // Falls back to the normal relative duration, not zero.
    if (!a || index < 0 || index >= static_cast<int>(a->frames.size())) return 1.0f;
    return a->frames[index].duration;
}

}  // namespace engine
