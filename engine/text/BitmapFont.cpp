/*
 * Reads text bitmap font descriptions and loads the textures they name. parseBitmapFont works line
 * by line, taking the first word as the tag and the rest as key=value pairs, and fills a
 * BitmapFontData; BitmapFont::load adds one page entry per file name and caches the font under its
 * resolved path. A bad common or page line or a texture that does not load fails the whole font,
 * while a bad char line costs only that glyph. Failed fonts are not cached, so the next load tries
 * again.
 */
#include "engine/text/BitmapFont.h"

#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"

namespace eng {
namespace {
// Splits `key=value key="quoted value"` pairs after the line's tag.
std::map<std::string, std::string> readPairs(const std::string& line, size_t from) {
    std::map<std::string, std::string> out;
    size_t i = from;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        // A word without '=' is dropped and the scan resumes at the space after it.
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string value;
        // Quotes let a value contain spaces: face="My Font" size=32 yields "My Font" for face and
        // "32" for size.
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // Without a closing quote the value runs to the end of the line, and i moves past n,
            // which ends the loop.
            if (close == std::string::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        if (!key.empty()) out[key] = value;
    }
    return out;
}

// On failure out is left untouched; callers rely on this to keep defaults for optional keys.
bool toInt(const std::map<std::string, std::string>& kv, const char* key, int& out) {
    auto it = kv.find(key);
    if (it == kv.end() || it->second.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The end check refuses trailing characters such as "12px". The bounds keep the cast to int
    // lossless and also catch strtol's clamped result on overflow.
    if (*end != '\0' || v < -1000000 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}

std::map<std::string, std::shared_ptr<const BitmapFont>>& cache() {
    static std::map<std::string, std::shared_ptr<const BitmapFont>> fonts;
    return fonts;
}
}  // namespace

bool parseBitmapFont(const std::string& text, const std::string& source, BitmapFontData& out) {
    out = {};
    std::istringstream in(text);
    std::string line;
    bool haveCommon = false;
    int pageCount = 0;
    while (std::getline(in, line)) {
        // '\r' is in the set because getline strips only '\n', so a bare tag in a CRLF file would
        // otherwise keep it. When nothing is found, substr takes the whole line as the tag.
        size_t tagEnd = line.find_first_of(" \t\r");
        std::string tag = line.substr(0, tagEnd);
        if (tagEnd == std::string::npos) tagEnd = line.size();
        if (tag == "common") {
            auto kv = readPairs(line, tagEnd);
            if (!toInt(kv, "lineHeight", out.lineHeight) || out.lineHeight <= 0) {
                logWarning("BitmapFont: %s: bad common line", source.c_str());
                return false;
            }
            toInt(kv, "base", out.base);
            toInt(kv, "pages", pageCount);
            haveCommon = true;
        } else if (tag == "page") {
            auto kv = readPairs(line, tagEnd);
            int id = -1;
            if (!toInt(kv, "id", id) || id < 0 || id > 255 || kv["file"].empty()) {
                logWarning("BitmapFont: %s: bad page line", source.c_str());
                return false;
            }
            // Page lines may come in any order: id 2 first makes three slots, with 0 and 1 left
            // empty until their lines arrive. The limit of 255 keeps a stray id from growing the
            // vector far.
            if (out.pageFiles.size() <= static_cast<size_t>(id)) out.pageFiles.resize(id + 1);
            out.pageFiles[id] = kv["file"];
        } else if (tag == "char") {
            auto kv = readPairs(line, tagEnd);
            int id = 0;
            BitmapGlyph g;
            bool ok = toInt(kv, "id", id) && id >= 0 && toInt(kv, "x", g.x) &&
                      toInt(kv, "y", g.y) && toInt(kv, "width", g.width) &&
                      toInt(kv, "height", g.height) && toInt(kv, "xadvance", g.xadvance) &&
                      g.width >= 0 && g.height >= 0;
            // These three are optional, so their results are ignored and an absent key keeps the
            // glyph's initial value.
            toInt(kv, "xoffset", g.xoffset);
            toInt(kv, "yoffset", g.yoffset);
            toInt(kv, "page", g.page);
            if (!ok) {
                logWarning("BitmapFont: %s: bad char line \"%s\"; skipped", source.c_str(),
                           line.c_str());
                continue;
            }
            out.glyphs[static_cast<char32_t>(id)] = g;
        } else if (tag == "kerning") {
            auto kv = readPairs(line, tagEnd);
            int first = 0, second = 0, amount = 0;
            // Both codes share one 64-bit key, first in the upper half: 65 and 86 give 65 * 2^32 +
            // 86 = 279172874326. Lookups must build the key the same way.
            if (toInt(kv, "first", first) && toInt(kv, "second", second) &&
                toInt(kv, "amount", amount) && first >= 0 && second >= 0)
                out.kerning[(static_cast<uint64_t>(first) << 32) | static_cast<uint32_t>(second)] =
                    amount;
        }
    }
    if (!haveCommon) {
        logWarning("BitmapFont: %s: no common line", source.c_str());
        return false;
    }
    if (out.pageFiles.empty()) {
        logWarning("BitmapFont: %s: no page", source.c_str());
        return false;
    }
    // Checked only after the last line, since a char line may come before the page line it refers
    // to.
    for (auto& [id, g] : out.glyphs) {
        if (g.page < 0 || static_cast<size_t>(g.page) >= out.pageFiles.size() ||
            out.pageFiles[g.page].empty())
            g.page = -1;  // drawn as a blank advance
    }
    return true;
}

std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& fntFile) {
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(fntFile);
    if (path.empty()) return nullptr;
    // Keyed by the resolved path, so two names that lead to the same file share one font.
    auto hit = cache().find(path);
    if (hit != cache().end()) return hit->second;

    auto font = std::make_shared<BitmapFont>();
    if (!parseBitmapFont(fu->getStringFromFile(path), path, font->data_)) return nullptr;
    const std::string dir = FileUtils::directoryOf(path);
    for (const std::string& file : font->data_.pageFiles) {
        Texture2D* t = nullptr;
        if (!file.empty()) {
            std::string sibling = dir + file;
            // A texture beside the font file wins; otherwise the bare name is passed on.
            t = TextureCache::getInstance()->addImage(fu->isFileExist(sibling) ? sibling : file);
            if (!t) {
                logWarning("BitmapFont: %s: page \"%s\" not loaded", path.c_str(), file.c_str());
                return nullptr;
            }
        }
        // A page id without a file name still adds a null entry, which keeps positions in pages_
        // equal to page ids.
        font->pages_.emplace_back(t);
    }
    cache()[path] = font;
    return font;
}

void BitmapFont::purgeCache() {
    // Drops only the cache's own references; fonts still held elsewhere stay alive, and a later
    // load builds a new object.
    cache().clear();
}

Texture2D* BitmapFont::page(int index) const {
    // The page value -1 that parsing gives to blank glyphs can be passed straight in and yields
    // null.
    if (index < 0 || static_cast<size_t>(index) >= pages_.size()) return nullptr;
    return pages_[index].get();
}

// The pointer leads into the font's own map, so it must not outlive the font.
const BitmapGlyph* BitmapFont::glyph(char32_t c) const {
    auto it = data_.glyphs.find(c);
    return it == data_.glyphs.end() ? nullptr : &it->second;
}

}  // namespace eng
