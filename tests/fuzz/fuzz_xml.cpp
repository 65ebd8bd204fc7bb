// XML helpers: parse and walk elements and attributes.
#include <cstddef>
#include <cstdint>

#include "engine/services/Xml.h"
#include "tests/fuzz/FuzzSupport.h"

// On a successful parse, reads one attribute as text, another as an integer, and the element text
// from each direct child of the root; deeper levels are not visited.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietOnce();
    eng::XmlDocument doc;
    if (doc.parse(fuzz::text(data, size), "fuzz.xml")) {
        for (const auto* e = doc.root()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            (void)eng::Xml::attribute(e, "name");
            (void)eng::Xml::attributeInt(e, "n");
            (void)eng::Xml::text(e);
        }
    }
    return 0;
}
