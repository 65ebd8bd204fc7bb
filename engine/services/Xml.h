#pragma once
// Xml: thin helpers over tinyxml2.
//
// `XmlDocument::loadFile` finds the file through FileUtils and parses it;
// a missing file or malformed XML gives false and one log line naming the
// file and the problem (the document is then empty: root() is null).
// Attribute getters take the element (null is fine) and return the default
// when the element or the attribute is absent or does not convert.

#include <tinyxml2.h>

#include <string>

namespace eng {

class XmlDocument {
public:
    /// Loads through FileUtils' lookup.
    bool loadFile(const std::string& name);
    /// Parses text; `source` names it in log lines.
    bool parse(const std::string& text, const std::string& source = "xml");
    /// The root element, or null when nothing (valid) is loaded.
    tinyxml2::XMLElement* root();
    const tinyxml2::XMLElement* root() const;
    tinyxml2::XMLDocument& doc() { return doc_; }
    bool isLoaded() const { return loaded_; }

private:
    tinyxml2::XMLDocument doc_;
    bool loaded_ = false;
};

struct Xml {
    static bool hasAttribute(const tinyxml2::XMLElement* e, const char* name);
    static std::string attribute(const tinyxml2::XMLElement* e, const char* name,
                                 const std::string& fallback = std::string());
    static int attributeInt(const tinyxml2::XMLElement* e, const char* name, int fallback = 0);
    static float attributeFloat(const tinyxml2::XMLElement* e, const char* name,
                                float fallback = 0.f);
    /// "true"/"false"/"1"/"0".
    static bool attributeBool(const tinyxml2::XMLElement* e, const char* name,
                              bool fallback = false);
    /// The element's text ("" when none).
    static std::string text(const tinyxml2::XMLElement* e);
    /// Count of child elements (any name, or only `name` when given).
    static int childCount(const tinyxml2::XMLElement* e, const char* name = nullptr);
};

}  // namespace eng
