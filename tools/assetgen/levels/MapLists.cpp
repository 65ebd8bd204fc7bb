/*
 * Writes the map lists as XML text and reads such files back into nested vectors. Position carries
 * the meaning in both directions: the writers number groups and entries from their index, and the
 * readers ignore names and ids and follow only depth and order.
 */
#include "tools/assetgen/levels/MapLists.h"

#include <tinyxml2.h>

#include <sstream>

namespace assetgen::levels {

namespace {

// GetText gives null for an element without leading text, and a std::string must not be built from
// null. The leaf stays in the list as an empty string, so later ones keep their positions.
std::string text(const tinyxml2::XMLElement* e) {
    return e->GetText() ? e->GetText() : "";
}

}  // namespace

// Names and paths go in unescaped, so they must not contain characters such as & or <. Inner ids
// restart at 1 in each outer group.
std::string nestedListText(const char* root, const char* outer, const char* inner,
                           const NestedList& list) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" << root << ">\n";
    for (size_t i = 0; i < list.size(); ++i) {
        out << " <" << outer << " id=\"" << i + 1 << "\">\n";
        for (size_t j = 0; j < list[i].size(); ++j) {
            out << "  <" << inner << " id=\"" << j + 1 << "\">\n";
            for (const std::string& s : list[i][j]) out << "   <map>" << s << "</map>\n";
            out << "  </" << inner << ">\n";
        }
        out << " </" << outer << ">\n";
    }
    out << "</" << root << ">\n";
    return out.str();
}

std::string flatListText(const char* root, const SegmentList& list) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" << root << ">\n";
    for (const std::string& s : list) out << " <map>" << s << "</map>\n";
    out << "</" << root << ">\n";
    return out.str();
}

// The error string is written only on failure. Pass it in empty to tell a failed read from a list
// with no groups.
NestedList readNestedList(const std::filesystem::path& file, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(file.string().c_str()) != tinyxml2::XML_SUCCESS ||
        doc.RootElement() == nullptr) {
        error = file.string() + ": cannot read or parse";
        return {};
    }
    NestedList out;
    for (auto* g = doc.RootElement()->FirstChildElement(); g; g = g->NextSiblingElement()) {
        // A group without entries still yields an empty element, keeping later indexes aligned
        // with the file.
        out.emplace_back();
        for (auto* e = g->FirstChildElement(); e; e = e->NextSiblingElement()) {
            out.back().emplace_back();
            for (auto* leaf = e->FirstChildElement(); leaf; leaf = leaf->NextSiblingElement()) {
                out.back().back().push_back(text(leaf));
            }
        }
    }
    return out;
}

SegmentList readFlatList(const std::filesystem::path& file, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(file.string().c_str()) != tinyxml2::XML_SUCCESS ||
        doc.RootElement() == nullptr) {
        error = file.string() + ": cannot read or parse";
        return {};
    }
    SegmentList out;
    for (auto* leaf = doc.RootElement()->FirstChildElement(); leaf;
         leaf = leaf->NextSiblingElement()) {
        out.push_back(text(leaf));
    }
    return out;
}

}  // namespace assetgen::levels
