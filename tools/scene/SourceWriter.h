// Assembles the text of one scene source file: nested elements, two spaces of
// indentation per level. Values arrive already escaped (SourceText); needs
// only the standard library.
#pragma once

#include <string>
#include <utility>
#include <vector>

class SourceWriter {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    // <tag a="v"> on its own line; the elements until Close are nested in it.
    void Open(const std::string& tag, const Attributes& attributes);
    void Close(const std::string& tag);
    // <tag a="v">content</tag>, or <tag a="v" /> when content is empty.
    void Leaf(const std::string& tag, const Attributes& attributes, const std::string& content = "");

    const std::string& Text() const { return text; }

private:
    void StartTag(const std::string& tag, const Attributes& attributes);

    std::string text;
    int depth = 0;
};
