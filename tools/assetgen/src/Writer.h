// Writes a described Content tree under an output root, in parallel, with
// deterministic bytes (no time stamps; every job writes its own files).
#pragma once

#include <filesystem>
#include <string>

#include "tools/assetgen/src/Content.h"

namespace assetgen {

/** Writes every atlas, picture and data file; returns false (with a message on stderr) when a
 * fixed-size atlas cannot hold its frames or a file cannot be written. */
bool writeContent(const Content& content, const std::filesystem::path& root, int threads);

/** Writes the manifest: one line per file and per atlas frame (format in manifest.txt). */
std::string manifestText(const Content& content);

/** Writes a review picture of every frame, picture and armature pose (scaled into cells) to
 * file; with posesOnly, only the armature poses. */
bool writeContactSheet(const Content& content, const std::filesystem::path& file,
                       bool posesOnly = false);

/** Writes a cairo surface as PNG or (".jpg") JPEG. */
bool savePicture(cairo_surface_t* surface, const std::filesystem::path& file);

/** Writes bytes to file, creating parent folders. */
bool saveBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace assetgen
