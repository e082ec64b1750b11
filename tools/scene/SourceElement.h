// One element of a scene source file read into memory: tag name, attributes in
// document order, text content and child elements, with the line it ended on
// for messages. Plain data; needs nothing else.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct SourceElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes; // in document order, names unique
    std::string text; // the content when the element has text; entities decoded
    int line = 0;     // line of the start tag's closing '>'
    std::vector<SourceElement> children;

    // The attribute's value, or null when the element does not have it.
    const std::string* Find(const std::string& attribute) const
    {
        for (const auto& [key, value] : attributes)
            if (key == attribute)
                return &value;
        return nullptr;
    }
};
