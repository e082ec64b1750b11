// Reads one scene source file (XML, UTF-8 without byte-order mark) into a tree
// of SourceElement with the engine's XML reader. Reads only the file named;
// knows nothing of scenes.
#pragma once

#include <string>

#include "tools/scene/SourceElement.h"

class SourceReader {
public:
    // The file's single root element. False with "FILE:LINE: message" on a
    // syntax error, stray text between elements, text beside child elements,
    // a byte-order mark (its reader would not keep UTF-8 bytes), elements
    // nested more than 1000 deep, or no root.
    static bool Read(const std::string& path, SourceElement& root, std::string& error);
};
