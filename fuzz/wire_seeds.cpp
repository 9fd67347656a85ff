// Writes the large seeds of the codec's fuzz corpus into the folder given:
// frames and hellos near the caps, so a run starts where amplification and
// oversized message sets live (the small hand-made seeds sit in corpus/wire).
// Each seed begins with the fuzz target's mode byte.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void uvarint(std::string& out, std::uint64_t n) {
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}
void zigzag(std::string& out, std::int64_t n) {
    uvarint(out, (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63));
}
void text(std::string& out, const std::string& t) {
    uvarint(out, t.size());
    out += t;
}
std::string message(std::uint64_t opcode, const std::string& body) {
    std::string inner;
    uvarint(inner, opcode);
    inner += body;
    std::string out;
    uvarint(out, inner.size());
    return out + inner;
}

// The hello's own record layout: a binary hello of `types` types of `fields`
// INT fields each and `messages` incoming messages.
std::string binary_hello(int types, int fields, int messages) {
    std::string body;
    uvarint(body, 0b00111);  // format, types, messages
    text(body, "binary");
    uvarint(body, static_cast<std::uint64_t>(types));
    for (int t = 0; t < types; ++t) {
        uvarint(body, 0b11);
        text(body, "T" + std::to_string(t));
        uvarint(body, static_cast<std::uint64_t>(fields));
        for (int f = 0; f < fields; ++f) {
            uvarint(body, 0b1001);  // name, value
            text(body, "f" + std::to_string(f));
            uvarint(body, 0b1);  // kind
            zigzag(body, 2);
        }
    }
    uvarint(body, static_cast<std::uint64_t>(messages));
    for (int m = 0; m < messages; ++m) {
        uvarint(body, 0b1111);
        text(body, "m" + std::to_string(m));
        zigzag(body, 1);
        zigzag(body, m + 1);
        zigzag(body, (m % types) + 1);
    }
    return message(0, body);
}

std::string text_hello_of_types(int types) {
    std::string list;
    for (int t = 0; t < types; ++t)
        list += (t ? "," : "") + std::string(R"({"name":"T)") + std::to_string(t) +
                R"(","fields":[{"name":"a","value":{"kind":2}},{"name":"b","value":{"kind":10,"elem":{"kind":9,"type":1}}}]})";
    return R"([{"type":"hello","data":{"format":"json","types":[)" + list +
           R"(],"messages":[{"name":"m","dir":1,"opcode":1,"type":1}]}}])";
}

// Message "all" of the fixed schema with its map field full of empty records.
std::string binary_frame_of_empty_records(int count) {
    std::string body;
    uvarint(body, std::uint64_t{1} << 11);  // only the map "m"
    uvarint(body, static_cast<std::uint64_t>(count));
    for (int i = 0; i < count; ++i) {
        zigzag(body, i);
        uvarint(body, 0);  // a Small with no field present
    }
    return message(1, body);
}

std::string text_frame_of_empty_records(int count) {
    std::string entries;
    for (int i = 0; i < count; ++i) entries += (i ? ",\"" : "\"") + std::to_string(i) + "\":{}";
    return R"([{"type":"all","data":{"m":{)" + entries + "}}}]";
}

std::string deep_text_frame(int depth) {
    std::string open(static_cast<std::size_t>(depth), '[');
    std::string close(static_cast<std::size_t>(depth), ']');
    return R"([{"type":"small","data":{"x":1}},{"type":"all","data":{"l":)" + open + close + "}}]";
}

bool write(const std::string& folder, const std::string& name, char mode, const std::string& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << mode << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wire_seeds <corpus folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = write(folder, "large_binary_hello_at_caps", 0, binary_hello(4096, 8, 1024)) &&
                    write(folder, "large_binary_hello_past_caps", 0, binary_hello(5000, 2, 1100)) &&
                    write(folder, "large_text_hello", 1, text_hello_of_types(3000)) &&
                    write(folder, "large_binary_empty_records", 2, binary_frame_of_empty_records(100000)) &&
                    write(folder, "large_text_empty_records", 3, text_frame_of_empty_records(20000)) &&
                    write(folder, "deep_text_frame", 3, deep_text_frame(20000));
    return ok ? 0 : 1;
}
