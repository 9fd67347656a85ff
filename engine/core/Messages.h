#pragma once
// The engine's message channels: print (standard output), warning and error
// (standard error, each marked with its level). The game's log writes through
// these; a test captures them with a scoped MessageCapture. An open
// MessageFileSink keeps a copy of every line, captured or not.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class MessageChannel { PRINT, WARNING, ERROR };

class Messages {
public:
    static void print(std::string_view text);    // stdout, as is
    static void warning(std::string_view text);  // stderr, "WARNING: " + text
    static void error(std::string_view text);    // stderr, "ERROR: " + text
    static void write(MessageChannel channel, std::string_view text);

private:
    friend class MessageFileSink;
    // Runs `body` under the lock every message takes.
    static void _with_lock(const std::function<void()>& body);
};

// While alive, every message goes to this capture (the innermost one when
// nested) instead of the terminal, unless `echo` is set.
class MessageCapture {
public:
    struct Message {
        MessageChannel channel;
        std::string text;
    };

    explicit MessageCapture(bool echo = false);
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    [[nodiscard]] std::vector<Message> messages() const;
    [[nodiscard]] std::vector<std::string> texts(MessageChannel channel) const;
    [[nodiscard]] std::vector<std::string> prints() const { return texts(MessageChannel::PRINT); }
    [[nodiscard]] std::vector<std::string> warnings() const { return texts(MessageChannel::WARNING); }
    [[nodiscard]] std::vector<std::string> errors() const { return texts(MessageChannel::ERROR); }
    // True when some message of the channel contains `part`.
    [[nodiscard]] bool contains(MessageChannel channel, std::string_view part) const;
    void clear();

private:
    friend class Messages;
    void _record(MessageChannel channel, std::string_view text);

    bool _echo;
    std::vector<Message> _messages;
    MessageCapture* _outer = nullptr;
};

}  // namespace engine
