/*
 * Turns a text script of timed input into a list of events sorted by frame. parseInputScript()
 * feeds the lines to parseLine(), which takes the frame and the event word off the front and then
 * checks the arguments that event needs. The helpers report a bad line by throwing LineError;
 * parseInputScript() catches it, so callers see an error text with an empty event list.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {
namespace {

/// A parse failure of one line.
struct LineError {
    // Holds no line number; parseInputScript() puts it in front.
    std::string what;
};

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

/// Splits off the first whitespace-separated word of `rest` (which keeps the remainder).
std::string takeWord(std::string& rest) {
    rest = trim(rest);
    // A blank rest yields an empty word, which is how parseLine() notices a missing argument.
    const size_t end = rest.find_first_of(" \t");
    std::string word = rest.substr(0, end);
    rest = end == std::string::npos ? "" : rest.substr(end + 1);
    return word;
}

/// Strips a comment: `#` at the start or after whitespace.
std::string withoutComment(const std::string& line) {
    // A '#' inside a word is kept, so "shot a#1.png" names the file a#1.png, while "shot a.png #
    // first" loses its tail.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and then
        // 0x20AC. A sequence cut off by the end of the string is refused.
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // kMin[n] is the lowest code point that needs n + 1 bytes, so an overlong form such as C0
        // 80 (value 0, below 0x80) is refused, as are surrogates and values past the Unicode
        // range.
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

uint64_t parseFrame(const std::string& word) {
    // Only digits may reach strtoull, which would otherwise accept a sign and wrap "-1" to a huge
    // value.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
        throw LineError{"a line starts with its frame number, not \"" + word + "\""};
    errno = 0;
    const unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
    if (errno == ERANGE || v > 1000000000ULL) throw LineError{"frame " + word + " is too large"};
    if (v == 0) throw LineError{"frames count from 1"};
    return v;
}

float parseCoordinate(const std::string& word, const char* axis, float limit) {
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    // An empty word needs its own test, because strtof then stops at the terminator just as it
    // does after a complete number. The finite check turns away "inf", "nan" and overflow.
    if (word.empty() || *end != '\0' || !std::isfinite(v))
        throw LineError{std::string("wants a number for ") + axis + ", not \"" + word + "\""};
    if (v < 0.f || v > limit) {
        std::ostringstream msg;
        msg << axis << " " << word << " is outside 0.." << limit;
        throw LineError{msg.str()};
    }
    return v;
}

void parseLine(const std::string& raw, int lineNo, const KeyNameLookup& keys, float width,
               float height, std::vector<ScriptEvent>& out) {
    std::string rest = raw;
    const std::string frameWord = takeWord(rest);
    const uint64_t frame = parseFrame(frameWord);
    std::string verb = takeWord(rest);
    ScriptEvent e;
    e.frame = frame;
    e.line = lineNo;
    if (verb == "text") {
        // The text runs to the end of the line as typed (a '#' is part of it).
        if (!raw.empty() && raw.back() == '\r') rest.pop_back();
        if (rest.empty()) throw LineError{"text wants the text to type"};
        if (!validUtf8(rest)) throw LineError{"the text is not valid UTF-8"};
        e.kind = ScriptEvent::Kind::Text;
        e.text = rest;
        out.push_back(e);
        return;
    }
    rest = trim(withoutComment(rest));
    if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
        const std::string xs = takeWord(rest);
        const std::string ys = takeWord(rest);
        // A missing X leaves Y empty too, so one test covers both.
        if (ys.empty()) throw LineError{verb + " wants X Y"};
        if (!trim(rest).empty()) throw LineError{verb + " wants only X Y, not \"" + rest + "\""};
        e.x = parseCoordinate(xs, "X", width);
        e.y = parseCoordinate(ys, "Y", height);
        if (verb == "tap") {
            // One event object is pushed twice: "10 tap 640 360" gives a Down at frame 10 and an
            // Up at the same point at frame 11.
            e.kind = ScriptEvent::Kind::Down;
            out.push_back(e);
            e.kind = ScriptEvent::Kind::Up;
            e.frame = frame + 1;
        } else {
            e.kind = verb == "down"   ? ScriptEvent::Kind::Down
                     : verb == "move" ? ScriptEvent::Kind::Move
                                      : ScriptEvent::Kind::Up;
        }
        out.push_back(e);
        return;
    }
    if (verb == "key") {
        std::string name = rest;
        int state = 0;  // 0 = press and release, 1 = down, -1 = up
        const size_t lastSpace = name.find_last_of(" \t");
        // A state is recognised only after a space, so "key down" alone presses and releases the
        // key named down, while "key left down" only presses left.
        const std::string last = lastSpace == std::string::npos ? "" : name.substr(lastSpace + 1);
        if (last == "down" || last == "up") {
            state = last == "down" ? 1 : -1;
            name = trim(name.substr(0, lastSpace));
        }
        if (name.empty()) throw LineError{"key wants a key name"};
        e.kind = ScriptEvent::Kind::Key;
        e.key = keys ? keys(name) : KeyCode::None;
        if (e.key == KeyCode::None) throw LineError{"unknown key \"" + name + "\""};
        e.pressed = state >= 0;
        out.push_back(e);
        if (state == 0) {
            e.pressed = false;
            e.frame = frame + 1;
            out.push_back(e);
        }
        return;
    }
    if (verb == "shot") {
        if (rest.empty()) throw LineError{"shot wants a file name"};
        e.kind = ScriptEvent::Kind::Shot;
        e.text = rest;
        out.push_back(e);
        return;
    }
    if (verb == "quit") {
        if (!rest.empty()) throw LineError{"quit takes nothing after it"};
        e.kind = ScriptEvent::Kind::Quit;
        out.push_back(e);
        return;
    }
    if (verb.empty()) throw LineError{"an event is missing after the frame"};
    throw LineError{"unknown event \"" + verb +
                    "\" (tap, down, move, up, key, text, shot or quit)"};
}

}  // namespace

InputScript parseInputScript(const std::string& text, const KeyNameLookup& keys, float width,
                             float height) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Skipped lines have already been counted, so errors show the script's own line numbers.
        if (trim(withoutComment(line)).empty()) continue;
        try {
            parseLine(line, lineNo, keys, width, height, script.events);
        } catch (const LineError& e) {
            // One bad line discards the events of the earlier ones too, so a half-read script is
            // not returned.
            script.events.clear();
            script.error = "script:" + std::to_string(lineNo) + ": " + e.what;
            return script;
        }
    }
    // Ordered by frame; a tap's or key's release (made at frame + 1) keeps its line's place.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

InputScript loadInputScript(const std::string& path, const KeyNameLookup& keys, float width,
                            float height) {
    std::ifstream in(path, std::ios::binary);
    // Reported through the same error field as a parse failure, but without a line number since
    // nothing was read.
    if (!in) {
        InputScript script;
        script.error = "script: cannot read " + path;
        return script;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseInputScript(text.str(), keys, width, height);
}

}  // namespace eng
