/*
 * Appends everything to one text buffer. depth counts the Open calls not yet closed and sets the
 * indentation, so Open and Close calls must pair up in nesting order.
 */
#include "tools/scene/SourceWriter.h"

void SourceWriter::StartTag(const std::string& tag, const Attributes& attributes)
{
    text.append(2 * static_cast<size_t>(depth), ' ');
    text += "<" + tag;
    for (const auto& [name, value] : attributes)
        text += " " + name + "=\"" + value + "\"";
}

void SourceWriter::Open(const std::string& tag, const Attributes& attributes)
{
    StartTag(tag, attributes);
    text += ">\n";
    ++depth;
}

void SourceWriter::Close(const std::string& tag)
{
    // depth drops before the indent is written, so the end tag lines up with its start tag.
    --depth;
    text.append(2 * static_cast<size_t>(depth), ' ');
    text += "</" + tag + ">\n";
}

void SourceWriter::Leaf(const std::string& tag, const Attributes& attributes, const std::string& content)
{
    StartTag(tag, attributes);
    text += content.empty() ? " />\n" : ">" + content + "</" + tag + ">\n";
}
