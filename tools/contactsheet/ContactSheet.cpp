/*
 * Turns a tab-separated shot list into entries and paints them as a grid of framed thumbnails on a
 * single in-memory surface. For each entry the picture is loaded, converted to RGBA32, scaled to
 * fit its cell and copied in, and then its labels are drawn. A picture that fails to load adds a
 * line to the sheet's problem list and the loop goes on. The grid arithmetic exists twice, once
 * for the sheet's size and once for the cell positions, so a change of spacing must be made in
 * both.
 */
#include "tools/contactsheet/ContactSheet.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace contactsheet {
namespace {

constexpr SDL_Color kBackground{43, 43, 46, 255};
constexpr SDL_Color kFrame{90, 90, 96, 255};
constexpr SDL_Color kMissing{110, 24, 24, 255};
constexpr SDL_Color kName{245, 245, 245, 255};
constexpr SDL_Color kCaption{250, 214, 120, 255};

Uint32 mapColor(const SDL_Surface* s, SDL_Color c) {
    return SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
}

void fill(SDL_Surface* s, SDL_Rect r, SDL_Color c) {
    SDL_FillRect(s, &r, mapColor(s, c));
}

/// `src` (RGBA32) shrunk or grown to w x h by averaging the source pixels each
/// target pixel covers, so thin lines and small text stay visible.
SDL_Surface* resample(SDL_Surface* src, int w, int h) {
    // RGBA32 means four bytes per pixel in R, G, B, A order, which the `* 4 + k` indexing below
    // relies on for both surfaces. The caller frees the result.
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!dst) return nullptr;
    SDL_LockSurface(src);
    const auto* in = static_cast<const Uint8*>(src->pixels);
    auto* out = static_cast<Uint8*>(dst->pixels);
    for (int y = 0; y < h; ++y) {
        // The product is formed in 64 bits so that a large picture cannot overflow int before the
        // division.
        const int y0 = static_cast<int>(static_cast<int64_t>(y) * src->h / h);
        // At least one source row is always taken. When growing 2 rows to 4, y = 0 gives y0 = 0
        // and an end of 0, which is raised to 1; otherwise `n` would be 0 and the division below
        // would fail.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * src->h / h));
        for (int x = 0; x < w; ++x) {
            const int x0 = static_cast<int>(static_cast<int64_t>(x) * src->w / w);
            const int x1 =
                std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * src->w / w));
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const Uint8* row = in + static_cast<ptrdiff_t>(sy) * src->pitch;
                for (int sx = x0; sx < x1; ++sx)
                    for (int k = 0; k < 4; ++k) sum[k] += row[sx * 4 + k];
            }
            const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            Uint8* px = out + static_cast<ptrdiff_t>(y) * dst->pitch + x * 4;
            for (int k = 0; k < 4; ++k) px[k] = static_cast<Uint8>(sum[k] / n);
        }
    }
    SDL_UnlockSurface(src);
    return dst;
}

/// Draws `text` with its top left at (x, y), clipped to `clip`.
void drawText(SDL_Surface* sheet, TTF_Font* font, const std::string& text, SDL_Color color, int x,
              int y, const SDL_Rect& clip) {
    if (!font || text.empty()) return;
    SDL_Surface* label = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!label) return;
    SDL_SetSurfaceBlendMode(label, SDL_BLENDMODE_BLEND);
    // The clip keeps long names from running into the next cell. It has to be cleared after the
    // blit, because SDL_FillRect obeys it too and the next cell's fills would be cut off.
    SDL_SetClipRect(sheet, &clip);
    SDL_Rect at{x, y, label->w, label->h};
    SDL_BlitSurface(label, nullptr, sheet, &at);
    SDL_SetClipRect(sheet, nullptr);
    SDL_FreeSurface(label);
}

/// Reads `path` as RGBA32, or null with `why` set.
SDL_Surface* loadPicture(const std::string& path, std::string& why) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        why = IMG_GetError();
        return nullptr;
    }
    // `raw` can have any pixel format, so it is converted to the one `resample` reads. It is freed
    // whether or not the conversion works, and the caller owns the returned copy.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) why = SDL_GetError();
    return rgba;
}

/// Draws one entry into the cell whose top left is (x, y).
void drawCell(SDL_Surface* sheet, const Entry& e, const std::string& baseDir, TTF_Font* font,
              const Layout& l, int x, int y, std::vector<std::string>& problems) {
    const SDL_Rect thumbArea{x, y, l.thumbWidth, l.thumbHeight};
    // Painted one pixel larger on each side; the fill of `thumbArea` that follows leaves just this
    // border visible.
    fill(sheet, {x - 1, y - 1, l.thumbWidth + 2, l.thumbHeight + 2}, kFrame);
    std::filesystem::path path(e.picture);
    // With an empty `baseDir` a relative path is left as it is and resolves against the working
    // directory.
    if (path.is_relative() && !baseDir.empty()) path = std::filesystem::path(baseDir) / path;
    std::string why;
    SDL_Surface* picture = loadPicture(path.string(), why);
    if (picture && (picture->w <= 0 || picture->h <= 0)) {
        SDL_FreeSurface(picture);
        picture = nullptr;
        why = "empty picture";
    }
    if (!picture) {
        fill(sheet, thumbArea, kMissing);
        drawText(sheet, font, "not readable", kName, x + 8, y + 8, thumbArea);
        drawText(sheet, font, why, kName, x + 8, y + 8 + l.fontSize + 6, thumbArea);
        problems.push_back(e.picture + ": " + why);
    } else {
        // Fit inside the thumbnail area, keeping the aspect ratio.
        const double scale = std::min(static_cast<double>(l.thumbWidth) / picture->w,
                                      static_cast<double>(l.thumbHeight) / picture->h);
        // The smaller ratio wins: 1024x768 in 320x180 gives 0.234375, so 240x180 with 40 pixels
        // free on either side. The floor of 1 matters for extreme shapes: 4000x10 scales by 0.08,
        // and its height of 0.8 would truncate to 0.
        const int w = std::max(1, static_cast<int>(picture->w * scale));
        const int h = std::max(1, static_cast<int>(picture->h * scale));
        fill(sheet, thumbArea, {0, 0, 0, 255});
        if (SDL_Surface* thumb = resample(picture, w, h)) {
            // Copies the pixels with their alpha instead of blending them over the black.
            SDL_SetSurfaceBlendMode(thumb, SDL_BLENDMODE_NONE);
            SDL_Rect at{x + (l.thumbWidth - w) / 2, y + (l.thumbHeight - h) / 2, w, h};
            SDL_BlitSurface(thumb, nullptr, sheet, &at);
            SDL_FreeSurface(thumb);
        }
        SDL_FreeSurface(picture);
    }
    const SDL_Rect labelArea{x, y + l.thumbHeight + 2, l.thumbWidth, l.labelHeight};
    const std::string name = std::filesystem::path(e.picture).filename().string();
    drawText(sheet, font, name, kName, x, labelArea.y, labelArea);
    // With the default font size of 17 the caption starts 21 pixels down in a 46 pixel label area.
    // A larger font needs a larger `labelHeight`, or the clip cuts the caption.
    drawText(sheet, font, e.caption, kCaption, x, labelArea.y + l.fontSize + 4, labelArea);
}

}  // namespace

std::vector<Entry> parseShotList(const std::string& text) {
    std::vector<Entry> entries;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const size_t tab = line.find('\t');
        Entry e;
        // Without a tab, `tab` is npos and substr takes the whole line. Only the first tab splits,
        // so later ones stay in the caption.
        e.picture = line.substr(0, tab);
        if (tab != std::string::npos) e.caption = line.substr(tab + 1);
        entries.push_back(std::move(e));
    }
    return entries;
}

SDL_Point sheetSize(size_t count, const Layout& l) {
    const size_t cells = std::max<size_t>(count, 1);
    // A short list narrows the sheet: 4 entries with 6 columns allowed give 4 columns.
    const int columns = static_cast<int>(std::min<size_t>(cells, std::max(l.columns, 1)));
    // Rounds up: 8 entries in 6 columns give (8 + 5) / 6 = 2 rows, and with the default layout a
    // sheet of 2032x500.
    const int rows = static_cast<int>((cells + columns - 1) / columns);
    return {l.gap + columns * (l.thumbWidth + l.gap),
            l.gap + rows * (l.thumbHeight + l.labelHeight + l.gap)};
}

Sheet makeSheet(const std::vector<Entry>& entries, const std::string& baseDir,
                const std::string& fontFile, const Layout& layout) {
    Sheet sheet;
    const SDL_Point size = sheetSize(entries.size(), layout);
    sheet.surface = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet.surface) {
        sheet.problems.push_back(std::string("cannot make the sheet: ") + SDL_GetError());
        return sheet;
    }
    fill(sheet.surface, {0, 0, size.x, size.y}, kBackground);

    // Remembered so that TTF_Quit runs below only if this call started the library, leaving a
    // caller's own use of it intact.
    const bool ttfWasUp = TTF_WasInit() > 0;
    if (!ttfWasUp && TTF_Init() != 0)
        sheet.problems.push_back(std::string("no text: ") + TTF_GetError());
    // A null font is not fatal, since `drawText` returns at once for it and the pictures are still
    // drawn.
    TTF_Font* font = TTF_WasInit() ? TTF_OpenFont(fontFile.c_str(), layout.fontSize) : nullptr;
    if (TTF_WasInit() && !font)
        sheet.problems.push_back("no labels: cannot open the font " + fontFile + ": " +
                                 TTF_GetError());

    // Not limited by the entry count as in `sheetSize`, yet the positions agree: with fewer
    // entries than columns, `i` never reaches the unused ones. The minimum of 1 prevents a
    // division by zero.
    const int columns = std::max(layout.columns, 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int col = static_cast<int>(i % columns), row = static_cast<int>(i / columns);
        const int x = layout.gap + col * (layout.thumbWidth + layout.gap);
        const int y = layout.gap + row * (layout.thumbHeight + layout.labelHeight + layout.gap);
        drawCell(sheet.surface, entries[i], baseDir, font, layout, x, y, sheet.problems);
    }
    // The font must be closed before TTF_Quit shuts the library down.
    if (font) TTF_CloseFont(font);
    if (!ttfWasUp && TTF_WasInit()) TTF_Quit();
    return sheet;
}

}  // namespace contactsheet
