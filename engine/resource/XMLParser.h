// Pull reader for the engine's XML-like text files (the resource manifest),
// one element at a time with attributes and element path. Reads through the
// file layer only; no document type, namespaces or CDATA.
#pragma once

#include <cstdint>
#include <string>

#include "engine/resource/PakFile.h"
#include "engine/resource/XMLElement.h"

namespace Kiva {

class XMLParser {
public:
    XMLParser() = default;
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;
    virtual ~XMLParser();

    // Opens fileName; on failure records "Unable to open file " + fileName.
    bool OpenFile(const std::string& fileName);
    // Fills element with the next element; false at the end of the file or
    // on an error (HasFailed tells which).
    bool NextElement(XMLElement& element);

    bool HasFailed() const { return hasFailed; }
    std::string GetErrorText() const { return errorText; }
    int GetLineNumber() const { return lineNumber; }
    std::string GetFileName() const { return fileName; }
    void Fail(const std::string& message);

    // Replaces every "&name;" by its character ("lt", "amp", "gt", "quot",
    // "apos", "nbsp" as a space, "cr" as a line feed; any other name by "&").
    static std::string DecodeEntities(const std::string& text);

private:
    enum class CharReader { kByte, kUtf16, kUtf8 };
    enum class ReadResult { kOk, kEnd, kIllegal };

    ReadResult GetChar(uint32_t& c);
    ReadResult ReadFromFile(uint32_t& c);
    ReadResult DecodeChar(uint32_t& c);
    ReadResult DecodeUtf8(uint32_t& c);
    bool ReadByte(uint8_t& byte);
    void PushBack(const std::string& text);
    void CloseFile();

    std::string fileName;
    std::string errorText;
    int32_t lineNumber = 0;
    PakFile* file = nullptr;
    bool hasFailed = false;
    bool returnComments = false;
    std::u16string pushback; // read again from the back
    std::string section;
    CharReader charReader = CharReader::kByte;
    bool atFirstChar = false;
    bool bigEndian = false;
    bool readerFailed = false; // the character reader met an illegal sequence
};

} // namespace Kiva
