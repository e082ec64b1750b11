// Reader of the descriptor command language: commands ended by ";", tokens,
// quotes, nested lists, named definitions and "#" comments, with errors that
// name the line. Subclasses execute the commands. Reads files only through
// the file layer; must not touch images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/font/DataElement.h"
#include "engine/font/ListDataElement.h"
#include "engine/font/SingleDataElement.h"

namespace Kiva {

class DescParser {
public:
    // Bit 0: a ";" ends a command. Bit 1: a line that starts without
    // indentation ends the previous command.
    uint32_t commandFlags = 1;
    std::string error;
    int32_t currentLineNumber = 0; // line where the current command began
    std::string currentCommand;
    std::map<std::string, std::unique_ptr<DataElement>> defines; // keys upper case

    DescParser() = default;
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;
    virtual ~DescParser() = default;

    // Stores message; always returns false so callers can return it.
    virtual bool Error(const std::string& message);
    // The definition of name (any letter case), or null.
    virtual DataElement* Dereference(const std::string& name);
    // Executes one command; params[0] is the command name.
    virtual bool HandleCommand(const ListDataElement& params) = 0;

    // Reads and executes a whole file; false at the first failing command.
    bool LoadDescriptor(const std::string& fileName);
    // The same over text already in memory.
    bool LoadDescriptorText(const std::string& text);
    // A single value as written, a list as "(a, b)"; empty when undefined.
    std::string GetDefine(const std::string& name);

    static std::string ToUpper(std::string text);
    // Removes the outer quotes of a quoted token: a doubled quote character
    // stands for one, a backslash for the character after it. Other tokens
    // are returned unchanged.
    static std::string Unquote(const std::string& token);
    static bool IsQuoted(const std::string& token);
    // Starts with a digit, "-" or "+".
    static bool IsNumberLike(const std::string& token);
    static std::string ElementText(const DataElement& element);

    // Most nested lists and most values in one list or in all definitions
    // together; beyond them reading fails instead of exhausting the stack or
    // memory.
    static constexpr int MaxListDepth = 64;
    static constexpr size_t MaxNodes = size_t(1) << 20;

protected:
    // A copy of list with nested lists resolved, quoted items unquoted and
    // names replaced by their definitions; null (error reported) on failure.
    std::unique_ptr<ListDataElement> Resolve(const ListDataElement& list);
    // Stores value under the upper-cased name, within the definition budget.
    bool StoreDefine(const std::string& name, std::unique_ptr<DataElement> value);
    bool executing = false; // a command is being executed (errors name it)

private:
    bool ExecuteCommand(const std::string& text);
    bool Tokenize(const std::string& text, ListDataElement& out);
    bool ResolveInto(const ListDataElement& in, ListDataElement& out, size_t& budget);
    size_t defineNodes = 0;
};

} // namespace Kiva
