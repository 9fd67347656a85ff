#pragma once
// Helpers of the codec tests: a tree with the log service whose warnings are
// captured, hello texts built from compact descriptions, and byte strings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "src/core/log.h"

namespace wire_test {

using engine::Value;

inline std::string bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list) out += static_cast<char>(b);
    return out;
}

// A value descriptor of the hello.
inline Value kind(int k, Value extra = Value::object()) {
    Value v = {{"kind", k}};
    for (auto& [key, item] : extra.items()) v[key] = item;
    return v;
}
inline Value list_of(Value elem) { return {{"kind", 10}, {"elem", std::move(elem)}}; }
inline Value record(int type) { return {{"kind", 9}, {"type", type}}; }
inline Value field(const std::string& name, Value value, bool omit = false, int ptr = 0) {
    Value f = {{"name", name}, {"value", std::move(value)}};
    if (omit) f["omit"] = true;
    if (ptr != 0) f["ptr"] = ptr;
    return f;
}
inline Value type(const std::string& name, std::vector<Value> fields) {
    return {{"name", name}, {"fields", Value(fields)}};
}
inline Value message(const std::string& name, int dir, int opcode, int type_id) {
    Value m = {{"name", name}, {"dir", dir}, {"opcode", opcode}};
    if (type_id != 0) m["type"] = type_id;
    return m;
}

struct Hello {
    std::string format = "binary";
    std::vector<Value> types;
    std::vector<Value> messages;
    std::vector<Value> unions;
    std::vector<Value> dicts;
    [[nodiscard]] Value data() const {
        return {{"format", format},
                {"types", Value(types)},
                {"messages", Value(messages)},
                {"unions", Value(unions)},
                {"dicts", Value(dicts)}};
    }
    // The hello as a text frame.
    [[nodiscard]] std::string text() const {
        Value frame = Value::array();
        frame.push_back({{"type", "hello"}, {"data", data()}});
        return frame.dump();
    }
};

// The log service under a tree, with every line captured.
class LogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<engine::SceneTree>();
        log = tree->add_autoload_new<game::Log>("Log");
        capture = std::make_unique<engine::MessageCapture>();
    }
    void TearDown() override {
        capture.reset();
        tree.reset();
    }
    [[nodiscard]] std::vector<std::string> warnings() const { return capture->warnings(); }
    // Warning lines that hold every one of the given parts.
    [[nodiscard]] int warned(std::initializer_list<std::string> parts) const {
        int n = 0;
        for (const std::string& line : warnings()) {
            if (std::all_of(parts.begin(), parts.end(),
                            [&](const std::string& part) { return line.find(part) != std::string::npos; }))
                ++n;
        }
        return n;
    }

    std::unique_ptr<engine::SceneTree> tree;
    game::Log* log = nullptr;
    std::unique_ptr<engine::MessageCapture> capture;
};

}  // namespace wire_test
