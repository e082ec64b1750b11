// The per-product settings file: typed values (32-bit numbers, strings, other
// byte runs with their type) in sections named after sub-keys, stored as text
// with every string escaped so any bytes survive. Each operation reads the file
// afresh; writes replace it atomically. Touches only its own file.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Kiva {

class SettingsStore {
public:
    // Value types, numbered as the settings of the original desktop store.
    static constexpr uint32_t TypeString = 1;
    static constexpr uint32_t TypeBinary = 3;
    static constexpr uint32_t TypeNumber = 4;

    struct Value {
        uint32_t type = TypeBinary;
        std::string data; // raw bytes; a number is 4 bytes, least significant first

        bool operator==(const Value&) const = default;
    };
    // Section (sub-key, "" for the top) -> value name -> value.
    using Sections = std::map<std::string, std::map<std::string, Value>>;

    // An empty path makes a store that holds nothing and refuses writes.
    explicit SettingsStore(std::string filePath = {});

    const std::string& GetFilePath() const { return filePath; }

    // A name holding "\\" names the value after the last "\\" in the
    // sub-key before it ("Test3D\\RuntimeError").
    bool Read(const std::string& name, Value& value) const;
    bool Write(const std::string& name, const Value& value);
    void Erase(const std::string& name);

    // The file as text, and back. Lines that make no sense are skipped and
    // counted in badLines.
    static std::string Format(const Sections& sections);
    static Sections Parse(const std::string& text, int& badLines);

    // $XDG_CONFIG_HOME/registryKey/settings.ini, or "" for an empty key.
    static std::string PathFor(const std::string& registryKey);

private:
    // The values of the file; a missing file is empty, a damaged or
    // unreadable one is reported on stderr once per read.
    Sections Load() const;

    std::string filePath;
};

} // namespace Kiva
