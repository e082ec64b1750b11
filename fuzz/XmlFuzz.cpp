// Fuzzes the XML reader: reads elements until the end or an error.

#include "engine/resource/XMLParser.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiva::XMLParser parser;
    if (!parser.OpenFile(Kiva::WriteFuzzInput(data, size)))
        return 0;
    Kiva::XMLElement element;
    while (parser.NextElement(element)) {
    }
    return 0;
}
