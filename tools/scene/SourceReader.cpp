/*
 * Builds a SourceElement tree from the engine parser's stream of start, end and text events,
 * keeping a stack of the elements whose end tag is still due. The loop stops at the first problem
 * it finds itself. After the loop, a parser failure, a missing root and an unclosed element are
 * checked in that order. The first message found is reported with the parser's current line
 * number.
 */
#include "tools/scene/SourceReader.h"

#include <fstream>

#include "engine/resource/XMLElement.h"
#include "engine/resource/XMLParser.h"

namespace {

// Deeper files are refused, so that nothing that walks the tree recursively
// can run out of stack.
constexpr size_t kMaxDepth = 1000;

// Checks the first three bytes for the UTF-8 mark or either UTF-16 mark; in a shorter file the
// unread bytes stay zero, which matches none of them.
bool StartsWithByteOrderMark(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    char head[3] = {0, 0, 0};
    file.read(head, sizeof head);
    const auto b = [&](int i) { return static_cast<unsigned char>(head[i]); };
    return (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) || (b(0) == 0xFF && b(1) == 0xFE) ||
           (b(0) == 0xFE && b(1) == 0xFF);
}

} // namespace

bool SourceReader::Read(const std::string& path, SourceElement& root, std::string& error)
{
    // Cleared first so that nothing of an earlier tree stays in root.
    root = SourceElement();
    Kiva::XMLParser parser;
    if (!parser.OpenFile(path)) {
        error = path + ": cannot open file";
        return false;
    }
    std::string message;
    if (StartsWithByteOrderMark(path))
        message = "the file starts with a byte-order mark; save it as UTF-8 without one";
    // open[i] is the element at depth i still waiting for its end tag.
    std::vector<SourceElement*> open;
    bool haveRoot = false;
    Kiva::XMLElement element;
    while (message.empty() && parser.NextElement(element)) {
        SourceElement* parent = open.empty() ? nullptr : open.back();
        if (element.type == Kiva::XMLElement::kStart) {
            if (parent == nullptr && haveRoot) {
                message = "a second root element " + element.value;
                break;
            }
            if (open.size() == kMaxDepth) {
                message = "elements nested deeper than " + std::to_string(kMaxDepth);
                break;
            }
            if (parent != nullptr && !parent->text.empty()) {
                message = "element " + element.value + " inside the text of " + parent->name;
                break;
            }
            // The stack holds only the chain of open ancestors, and each of them is the last child
            // of its parent. Growing the deepest element's children therefore never moves an
            // element on the stack. A sibling is appended only after the one before it has been
            // popped.
            SourceElement* added = &root;
            if (parent != nullptr) {
                parent->children.emplace_back();
                added = &parent->children.back();
            }
            haveRoot = true;
            added->name = element.value;
            added->line = parser.GetLineNumber();
            for (const std::string& name : element.attributeOrder)
                added->attributes.emplace_back(name, element.attributes.at(name));
            open.push_back(added);
        } else if (element.type == Kiva::XMLElement::kEnd) {
            open.pop_back();
        } else if (element.type == Kiva::XMLElement::kText) {
            // Text is accepted only as the sole content of an element: none at top level, none
            // after a child, and one text run per element.
            if (parent == nullptr || !parent->children.empty() || !parent->text.empty()) {
                message = "unexpected text \"" + element.value + "\"";
                break;
            }
            parent->text = element.value;
        }
        // Processing instructions (an XML declaration) carry nothing here.
    }
    if (message.empty() && parser.HasFailed())
        message = parser.GetErrorText();
    if (message.empty() && !haveRoot)
        message = "no root element";
    if (message.empty() && !open.empty())
        message = "element " + open.back()->name + " is not closed";
    if (!message.empty()) {
        error = path + ":" + std::to_string(parser.GetLineNumber()) + ": " + message;
        return false;
    }
    return true;
}
