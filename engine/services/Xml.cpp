/*
 * Parses XML into a tinyxml2 document and reads attributes, text and child counts from its
 * elements. loadFile only finds and reads the file, then hands the text to parse. loaded_ becomes
 * true as the last step of a successful parse, and root checks it before touching the document.
 */
#include "engine/services/Xml.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace eng {

bool XmlDocument::loadFile(const std::string& name) {
    // parse resets these as well, but a missing file returns before reaching it and would leave
    // the previous document visible.
    loaded_ = false;
    doc_.Clear();
    FileUtils* fu = FileUtils::getInstance();
    if (fu->fullPathForFilename(name).empty()) return false;  // logged by the lookup
    return parse(fu->getStringFromFile(name), name);
}

bool XmlDocument::parse(const std::string& text, const std::string& source) {
    loaded_ = false;
    // Clearing deletes the nodes, so element pointers taken from the earlier document must no
    // longer be used.
    doc_.Clear();
    const tinyxml2::XMLError err = doc_.Parse(text.data(), text.size());
    if (err != tinyxml2::XML_SUCCESS) {
        // Read and logged before Clear, which also resets the document's error state.
        const char* what = doc_.ErrorStr();
        logWarning("Xml: %s: %s", source.c_str(), what ? what : "parse error");
        doc_.Clear();
        return false;
    }
    // Text holding only a comment parses without error yet has no element to return.
    if (!doc_.RootElement()) {
        logWarning("Xml: %s: no root element", source.c_str());
        return false;
    }
    loaded_ = true;
    return true;
}

tinyxml2::XMLElement* XmlDocument::root() {
    return loaded_ ? doc_.RootElement() : nullptr;
}
const tinyxml2::XMLElement* XmlDocument::root() const {
    return loaded_ ? doc_.RootElement() : nullptr;
}

bool Xml::hasAttribute(const tinyxml2::XMLElement* e, const char* name) {
    return e && e->Attribute(name) != nullptr;
}

std::string Xml::attribute(const tinyxml2::XMLElement* e, const char* name,
                           const std::string& fallback) {
    const char* v = e ? e->Attribute(name) : nullptr;
    return v ? std::string(v) : fallback;
}

int Xml::attributeInt(const tinyxml2::XMLElement* e, const char* name, int fallback) {
    int v = fallback;
    if (!e || e->QueryIntAttribute(name, &v) != tinyxml2::XML_SUCCESS) return fallback;
    return v;
}

float Xml::attributeFloat(const tinyxml2::XMLElement* e, const char* name, float fallback) {
    float v = fallback;
    if (!e || e->QueryFloatAttribute(name, &v) != tinyxml2::XML_SUCCESS) return fallback;
    return v;
}

bool Xml::attributeBool(const tinyxml2::XMLElement* e, const char* name, bool fallback) {
    bool v = fallback;
    if (!e || e->QueryBoolAttribute(name, &v) != tinyxml2::XML_SUCCESS) return fallback;
    return v;
}

std::string Xml::text(const tinyxml2::XMLElement* e) {
    // GetText gives only the text the element starts with; text that follows a child element is
    // not returned.
    const char* t = e ? e->GetText() : nullptr;
    return t ? std::string(t) : std::string();
}

int Xml::childCount(const tinyxml2::XMLElement* e, const char* name) {
    int n = 0;
    if (!e) return 0;
    for (const tinyxml2::XMLElement* c = e->FirstChildElement(name); c;
         c = c->NextSiblingElement(name))
        ++n;
    return n;
}

}  // namespace eng
