/*
 * Passes each line to the file sink, then to the innermost capture, then to the terminal, holding
 * one mutex throughout. Active captures form a stack linked through _outer, with innermost_capture
 * as its top, and that mutex guards both the links and the recorded messages.
 */
#include "engine/core/Messages.h"

#include "engine/core/MessageFileSink.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// Messages are meant for the main thread, but a stray call from a worker must
// not tear a line or race on the capture stack.
std::mutex& channel_mutex() {
    // Built on first use, so messages written during static initialisation already find a working
    // mutex.
    static std::mutex mutex;
    return mutex;
}
MessageCapture* innermost_capture = nullptr;

void write_terminal(MessageChannel channel, std::string_view text) {
    std::FILE* out = channel == MessageChannel::PRINT ? stdout : stderr;
    const char* mark = channel == MessageChannel::WARNING ? "WARNING: "
                       : channel == MessageChannel::ERROR ? "ERROR: "
                                                          : "";
    std::fputs(mark, out);
    // Written by length, because a string_view need not end in a zero byte.
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}
}  // namespace

// The file gets the line first, so a capture that silences the terminal does not keep it out of
// the log.
void Messages::write(MessageChannel channel, std::string_view text) {
    std::lock_guard lock(channel_mutex());
    MessageFileSink::_write_locked(channel, text);
    if (innermost_capture) {
        innermost_capture->_record(channel, text);
        // Only the innermost capture records the line; with echo on it goes to the terminal, not
        // to the outer captures.
        if (!innermost_capture->_echo) return;
    }
    write_terminal(channel, text);
}

// The body must not write messages or use a MessageCapture, as either would lock the same mutex
// again on this thread.
void Messages::_with_lock(const std::function<void()>& body) {
    std::lock_guard lock(channel_mutex());
    body();
}

void Messages::print(std::string_view text) { write(MessageChannel::PRINT, text); }
void Messages::warning(std::string_view text) { write(MessageChannel::WARNING, text); }
void Messages::error(std::string_view text) { write(MessageChannel::ERROR, text); }

MessageCapture::MessageCapture(bool echo) : _echo(echo) {
    std::lock_guard lock(channel_mutex());
    _outer = innermost_capture;
    innermost_capture = this;
}

MessageCapture::~MessageCapture() {
    std::lock_guard lock(channel_mutex());
    // Captures are scoped, so they unwind in order; tolerate a misordered one.
    if (innermost_capture == this) {
        innermost_capture = _outer;
        return;
    }
    // Looks for the capture that points at this one and links past it: with C inside B inside A,
    // destroying B first makes C point to A.
    for (MessageCapture* at = innermost_capture; at; at = at->_outer)
        if (at->_outer == this) {
            at->_outer = _outer;
            break;
        }
}

// Takes no lock of its own because write() already holds it.
void MessageCapture::_record(MessageChannel channel, std::string_view text) {
    _messages.push_back({channel, std::string(text)});
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<MessageCapture::Message> MessageCapture::messages() const {
    std::lock_guard lock(channel_mutex());
    return _messages;
}

std::vector<std::string> MessageCapture::texts(MessageChannel channel) const {
    std::lock_guard lock(channel_mutex());
    std::vector<std::string> out;
    for (const auto& m : _messages)
        if (m.channel == channel) out.push_back(m.text);
    return out;
}

// Matches any substring, so an empty part is found in the first message of that channel.
bool MessageCapture::contains(MessageChannel channel, std::string_view part) const {
    std::lock_guard lock(channel_mutex());
    for (const auto& m : _messages)
        if (m.channel == channel && m.text.find(part) != std::string::npos) return true;
    return false;
}

void MessageCapture::clear() {
    std::lock_guard lock(channel_mutex());
    _messages.clear();
}

}  // namespace engine
