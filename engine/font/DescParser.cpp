/*
 * Turns descriptor text into commands and runs them. LoadDescriptorText splits the text into
 * command strings according to commandFlags. ExecuteCommand tokenizes each string into a
 * ListDataElement of tokens and nested lists and hands it to the subclass's HandleCommand. Tokens
 * keep their quotes; Resolve later unquotes them and replaces bare names with copies of
 * definitions that StoreDefine put into defines. Nesting depth and value counts are capped, and
 * Error stores the message and returns false so failures pass up as plain false.
 */
#include "engine/font/DescParser.h"

#include <vector>

#include "engine/resource/PakAccess.h"

namespace Kiva {

bool DescParser::Error(const std::string& message)
{
    error = message;
    return false;
}

DataElement* DescParser::Dereference(const std::string& name)
{
    // The name is upper-cased, as StoreDefine does with keys, so "Size" and "SIZE" find the same
    // entry.
    auto it = defines.find(ToUpper(name));
    return it == defines.end() ? nullptr : it->second.get();
}

std::string DescParser::ToUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

bool DescParser::IsQuoted(const std::string& token)
{
    return !token.empty() && (token[0] == '\'' || token[0] == '"');
}

bool DescParser::IsNumberLike(const std::string& token)
{
    return !token.empty() && ((token[0] >= '0' && token[0] <= '9') || token[0] == '-' || token[0] == '+');
}

std::string DescParser::Unquote(const std::string& token)
{
    if (!IsQuoted(token))
        return token;
    const char quote = token[0];
    // A token without its closing quote keeps everything after the opening one, so 'abc gives abc.
    // 'it''s' gives it's, and "a\"b" gives a"b.
    size_t end = token.size();
    if (end >= 2 && token[end - 1] == quote)
        --end;
    std::string out;
    for (size_t i = 1; i < end; ++i) {
        if (token[i] == '\\' && i + 1 < end) {
            out += token[++i];
        } else if (token[i] == quote && i + 1 < end && token[i + 1] == quote) {
            out += quote;
            ++i;
        } else {
            out += token[i];
        }
    }
    return out;
}

std::string DescParser::ElementText(const DataElement& element)
{
    // A single value comes back as stored, quotes included. A list holding a and (b, c) gives "(a,
    // (b, c))".
    if (!element.isList)
        return static_cast<const SingleDataElement&>(element).value;
    std::string text = "(";
    const auto& list = static_cast<const ListDataElement&>(element);
    for (size_t i = 0; i < list.elements.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += ElementText(*list.elements[i]);
    }
    return text + ")";
}

std::string DescParser::GetDefine(const std::string& name)
{
    DataElement* element = Dereference(name);
    return element == nullptr ? std::string() : ElementText(*element);
}

bool DescParser::LoadDescriptor(const std::string& fileName)
{
    PakFilePtr file(PakOpen(fileName, "rb"));
    if (!file)
        return Error("Unable to open " + fileName);
    std::string text;
    std::vector<char> chunk(4096);
    for (;;) {
        // A zero or negative count ends reading, so a read error is treated like the end of the
        // file.
        int got = PakRead(chunk.data(), 1, int(chunk.size()), file.get());
        if (got <= 0)
            break;
        text.append(chunk.data(), size_t(got));
    }
    return LoadDescriptorText(text);
}

bool DescParser::LoadDescriptorText(const std::string& text)
{
    std::string command;
    bool single = false;
    bool dbl = false;
    bool lineStart = true;
    int32_t line = 1;
    bool started = false; // the command holds more than blanks
    auto flush = [&]() {
        // A command holding only blanks is dropped without calling ExecuteCommand.
        bool ok = !started || ExecuteCommand(command);
        command.clear();
        started = false;
        return ok;
    };
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char ch = text[i];
        // Carriage returns are dropped so CRLF text reads like LF text.
        if (ch == '\r')
            continue;
        // Outside quotes, leading blanks and whole "#" lines are skipped. The comment loop stops
        // before the newline so the next pass counts that line.
        if (lineStart && !single && !dbl) {
            if (ch == ' ' || ch == '\t')
                continue;
            if (ch == '#') {
                while (i + 1 < n && text[i + 1] != '\n')
                    ++i;
                continue;
            }
            if (ch != '\n') {
                // With bit 1 set, the first non-blank character of a new line ends the previous
                // command before it is added, so only indented lines continue a command.
                lineStart = false;
                if ((commandFlags & 2) != 0 && !flush())
                    return false;
            }
        }
        if (ch == '\n') {
            ++line;
            lineStart = true;
            // A newline is kept only after a command has begun; Tokenize then treats it as a
            // separator.
            if (!command.empty())
                command += ch;
            continue;
        }
        if (!started && ch != ' ' && ch != '\t') {
            // Errors name the line of the command's first non-blank character, not the line where
            // it fails.
            currentLineNumber = line;
            started = true;
        }
        if (single || dbl) {
            // Inside quotes, a backslash and the character after it are both kept, so an escaped
            // quote does not close the quote. Unquote drops the backslash later.
            if (ch == '\\' && i + 1 < n) {
                command += ch;
                ch = text[++i];
                if (ch == '\n')
                    ++line;
            } else if ((single && ch == '\'') || (dbl && ch == '"')) {
                single = dbl = false;
            }
        } else if (ch == '\'') {
            single = true;
        } else if (ch == '"') {
            dbl = true;
        } else if (ch == ';' && (commandFlags & 1) != 0) {
            if (!flush())
                return false;
            continue;
        }
        command += ch;
    }
    return flush();
}

bool DescParser::ExecuteCommand(const std::string& text)
{
    currentCommand = text;
    // An empty command succeeds without reaching HandleCommand.
    executing = true;
    ListDataElement params;
    bool ok = Tokenize(text, params);
    if (ok && !params.elements.empty()) {
        if (params.elements[0]->isList)
            ok = Error("Missing Command");
        else
            ok = HandleCommand(params);
    }
    executing = false;
    return ok;
}

bool DescParser::Tokenize(const std::string& text, ListDataElement& out)
{
    // stack.back() is the innermost open list. out sits at the bottom and is never popped.
    std::vector<ListDataElement*> stack{&out};
    std::string token;
    bool haveToken = false;
    bool single = false;
    bool dbl = false;
    auto flushToken = [&]() {
        if (haveToken)
            stack.back()->elements.push_back(std::make_unique<SingleDataElement>(token));
        token.clear();
        haveToken = false;
    };
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char ch = text[i];
        if (single || dbl) {
            // Quoted text, quotes included, goes into the token unchanged, so separators and
            // parentheses inside quotes are plain characters.
            token += ch;
            if (ch == '\\' && i + 1 < n)
                token += text[++i];
            else if ((single && ch == '\'') || (dbl && ch == '"'))
                single = dbl = false;
            continue;
        }
        switch (ch) {
        case '\\':
            // An escaped character outside quotes is taken literally and starts a token, even if
            // it is a separator.
            if (i + 1 < n) {
                token += text[++i];
                haveToken = true;
            }
            break;
        case '\'':
        case '"':
            (ch == '\'' ? single : dbl) = true;
            token += ch;
            haveToken = true;
            break;
        case ' ':
        case '\t':
        case '\n':
        // A run of separators adds no empty tokens.
        case ',':
            flushToken();
            break;
        case '(': {
            // A list may not directly follow a token: "a(b)" fails, while "a (b)" gives a and a
            // list.
            if (haveToken)
                return Error("Unexpected List Start");
            // The stack also holds out, so at most MaxListDepth - 1 lists can nest.
            if (int(stack.size()) >= MaxListDepth)
                return Error("List Nested Too Deeply");
            auto list = std::make_unique<ListDataElement>();
            ListDataElement* raw = list.get();
            stack.back()->elements.push_back(std::move(list));
            stack.push_back(raw);
            break;
        }
        case ')':
            flushToken();
            if (stack.size() == 1)
                return Error("Unexpected List End");
            stack.pop_back();
            break;
        default:
            token += ch;
            haveToken = true;
        }
    }
    if (single)
        return Error("Unterminated Single Quotes");
    if (dbl)
        return Error("Unterminated Double Quotes");
    if (stack.size() > 1)
        return Error("Unterminated List");
    flushToken();
    return true;
}

std::unique_ptr<ListDataElement> DescParser::Resolve(const ListDataElement& list)
{
    auto out = std::make_unique<ListDataElement>();
    // One budget covers the whole resolved list, including nested lists and substituted
    // definitions.
    size_t budget = MaxNodes;
    if (!ResolveInto(list, *out, budget))
        return nullptr;
    return out;
}

bool DescParser::ResolveInto(const ListDataElement& in, ListDataElement& out, size_t& budget)
{
    for (const auto& element : in.elements) {
        // Each element costs one. A substituted definition also costs its NodeCount, so a name
        // defined as a list of three values costs 1 + 4.
        if (budget == 0)
            return Error("List Too Large");
        --budget;
        if (element->isList) {
            auto sub = std::make_unique<ListDataElement>();
            if (!ResolveInto(static_cast<const ListDataElement&>(*element), *sub, budget))
                return false;
            out.elements.push_back(std::move(sub));
            continue;
        }
        const std::string& value = static_cast<const SingleDataElement&>(*element).value;
        if (IsQuoted(value)) {
            out.elements.push_back(std::make_unique<SingleDataElement>(Unquote(value)));
        } else if (value.empty() || IsNumberLike(value)) {
            out.elements.push_back(element->Duplicate());
        } else {
            DataElement* definition = Dereference(value);
            if (definition == nullptr)
                return Error("Unable to Dereference \"" + value + "\"");
            size_t nodes = definition->NodeCount();
            if (nodes > budget)
                return Error("List Too Large");
            budget -= nodes;
            out.elements.push_back(definition->Duplicate());
        }
    }
    return true;
}

bool DescParser::StoreDefine(const std::string& name, std::unique_ptr<DataElement> value)
{
    std::string key = ToUpper(name);
    auto it = defines.find(key);
    // A replaced definition's count is subtracted first: with 10 nodes stored, swapping a 4-node
    // value for a 6-node one leaves 12.
    size_t old = it == defines.end() ? 0 : it->second->NodeCount();
    size_t nodes = value->NodeCount();
    if (defineNodes - old + nodes > MaxNodes)
        return Error("List Too Large");
    defineNodes = defineNodes - old + nodes;
    defines[key] = std::move(value);
    return true;
}

} // namespace Kiva
