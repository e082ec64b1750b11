// One item returned by the XML reader: a start tag, an end tag, a run of
// text or a processing instruction, with attributes and the element path.
// Plain data; needs nothing else.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiva {

struct XMLElement {
    enum Type : int32_t { kNone = 0, kStart = 1, kEnd = 2, kText = 3, kInstruction = 4, kComment = 5 };

    int32_t type = kNone;
    // Start tag: the path of its ancestors joined by "/" (empty at the root);
    // end tag: the path including the element itself.
    std::string section;
    std::string value;       // tag name, text, instruction name or comment body
    std::string instruction; // the rest of a processing instruction
    std::map<std::string, std::string> attributes;
    std::vector<std::string> attributeOrder; // names in document order

    void Clear()
    {
        type = kNone;
        section.clear();
        value.clear();
        instruction.clear();
        attributes.clear();
        attributeOrder.clear();
    }
};

} // namespace Kiva
