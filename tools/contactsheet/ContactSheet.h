#pragma once
// ContactSheet: many pictures on one, each as a labelled thumbnail, in rows
// left to right in the order given. The screen tour (scripts/tour) makes one
// from its shot list so a whole walk through the game can be seen at a glance.
//
// Each entry is a picture file and a caption; the label under a thumbnail is
// the file's name, with the caption on a second line. A picture that cannot be
// read is drawn as a dark red tile saying why, so a sheet is always complete.
// Sizes are in pixels of the sheet.

#include <SDL.h>

#include <string>
#include <vector>

namespace contactsheet {

struct Entry {
    std::string picture;  ///< file; relative ones are resolved against a base folder
    std::string caption;  ///< second label line (e.g. the screen name); may be empty
};

/// Reads a shot list: one "PICTURE<TAB>CAPTION" per line (the caption and its
/// tab may be absent); blank lines are skipped, trailing CR is dropped.
std::vector<Entry> parseShotList(const std::string& text);

struct Layout {
    int columns = 6;
    int thumbWidth = 320;   ///< thumbnails keep each picture's aspect ratio within
    int thumbHeight = 180;  ///< thumbWidth x thumbHeight, centred in the cell
    int gap = 16;           ///< around and between cells
    int labelHeight = 46;   ///< below each thumbnail: two lines of text
    int fontSize = 17;
};

/// Sheet size for `count` entries (at least one cell, so an empty list still
/// gives a picture).
SDL_Point sheetSize(size_t count, const Layout& layout);

struct Sheet {
    SDL_Surface* surface = nullptr;     ///< RGBA32; the caller frees it (SDL_FreeSurface)
    std::vector<std::string> problems;  ///< one line per picture that could not be read
};

/// Draws the sheet. `fontFile` is a TTF/TTC with the glyphs of the labels;
/// when it cannot be opened the sheet has no labels and `problems` says so.
/// Null surface only when SDL cannot allocate it.
Sheet makeSheet(const std::vector<Entry>& entries, const std::string& baseDir,
                const std::string& fontFile, const Layout& layout = {});

}  // namespace contactsheet
