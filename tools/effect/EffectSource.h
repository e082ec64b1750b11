// The readable source form of an effect file: XML with one "Emitter" element
// per definition, its fields as attributes, shapes as child elements and any
// byte that the named fields do not give back as a "reserved" child. Needs
// the effect records and the engine's XML reader; reads only the file it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/scene/EmitterDefinition.h"

class EffectSource {
public:
    // The source text; headerReserved holds the file's two reserved words.
    static std::string Dump(const std::vector<EmitterDefinition>& definitions, const uint32_t headerReserved[2]);
    // Reads a source file. Fields left out keep the defaults of a new
    // definition. False with a message naming the line on any error.
    static bool Build(const std::string& path, std::vector<EmitterDefinition>& definitions,
                      uint32_t headerReserved[2], std::string& error);
};
