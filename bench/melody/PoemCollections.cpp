/*
 * Scans JSON text for one key and gathers the strings of the array behind it into a poem, without
 * building a tree of the document. ReadCollection moves a single offset through the text:
 * SkipSpace returns the next position of interest and ReadString advances the offset past a
 * string, so each search resumes where the last one stopped.
 */
#include "PoemCollections.h"

#include <fstream>
#include <sstream>

namespace sonvale::bench {
namespace {

// The lead byte carries the top bits and each following byte six more. U+6771 takes the three-byte
// branch and becomes E6 9D B1.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A JSON string starting at the quote `at`; `at` ends past its closing quote.
std::string ReadString(const std::string& json, std::size_t& at) {
    std::string out;
    // Bytes outside escapes are copied as they are, so UTF-8 in the file passes through unchanged.
    // A string without a closing quote ends with the text.
    for (++at; at < json.size() && json[at] != '"'; ++at) {
        if (json[at] != '\\' || at + 1 >= json.size()) {
            out += json[at];
            continue;
        }
        const char escaped = json[++at];
        if (escaped == 'u' && at + 4 < json.size()) {
            char32_t c = static_cast<char32_t>(std::stoul(json.substr(at + 1, 4), nullptr, 16));
            at += 4;
            // Characters above U+FFFF come as two escapes: D840 then DC00 gives 0x10000 + (0x40 <<
            // 10) + 0 = 0x20000. The offset rests on a last hex digit, which the loop then steps
            // over.
            if (c >= 0xD800 && c < 0xDC00 && at + 6 < json.size() && json[at + 1] == '\\') {
                const auto low =
                    static_cast<char32_t>(std::stoul(json.substr(at + 3, 4), nullptr, 16));
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                at += 6;
            }
            AppendUtf8(out, c);
        } else {
            out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
    }
    ++at;
    return out;
}

std::size_t SkipSpace(const std::string& json, std::size_t at) {
    // The colon counts as space, so one call leads from a key to its value.
    while (at < json.size() && (json[at] == ' ' || json[at] == '\n' || json[at] == '\r' ||
                                json[at] == '\t' || json[at] == ':')) {
        ++at;
    }
    return at;
}

}  // namespace

std::vector<std::string> ReadCollection(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string json = buffer.str();
    std::vector<std::string> poems;
    static const std::string kKey = "\"paragraphs\"";
    for (std::size_t at = json.find(kKey); at != std::string::npos; at = json.find(kKey, at)) {
        at = SkipSpace(json, at + kKey.size());
        if (at >= json.size() || json[at] != '[') {
            continue;
        }
        at = SkipSpace(json, at + 1);
        // The offset is already past the outer key, so the next search finds the keys inside the
        // set.
        if (at < json.size() && json[at] == '{') {
            continue;  // a set of poems: each part has paragraphs of its own
        }
        std::string text;
        // Stops at the first thing that is not a string, normally the closing bracket. An empty
        // array still adds an empty poem.
        while (at < json.size() && json[at] == '"') {
            text += ReadString(json, at) + "\n";
            at = SkipSpace(json, at);
            if (at < json.size() && json[at] == ',') {
                at = SkipSpace(json, at + 1);
            }
        }
        poems.push_back(text);
    }
    return poems;
}

}  // namespace sonvale::bench
