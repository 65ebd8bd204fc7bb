// The map list files: "map/config/gk.xml" (chapters > stages > segments),
// "map/config/wuxian.xml" (themes > sequences > segments), "map/config/cj.xml"
// and "map/config/xsyd.xml" (segments). Element names are not read by the
// game, only the nesting and the order; each leaf's text is a TMX path from
// the asset root.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen::levels {

using SegmentList = std::vector<std::string>;
using NestedList = std::vector<std::vector<SegmentList>>;

std::string nestedListText(const char* root, const char* outer, const char* inner,
                           const NestedList& list);
std::string flatListText(const char* root, const SegmentList& list);

/** Reads a two-level list as the game does (root > group > entry > leaves); empty with `error`
 * set on a read or parse failure. */
NestedList readNestedList(const std::filesystem::path& file, std::string& error);
/** Reads a flat list (root > leaves). */
SegmentList readFlatList(const std::filesystem::path& file, std::string& error);

}  // namespace assetgen::levels
