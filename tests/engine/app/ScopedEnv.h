// Sets an environment variable for the life of a test and puts the old
// value (or its absence) back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace Kiva {

class ScopedEnv {
public:
    ScopedEnv(const char* variable, const std::string& value) : name(variable)
    {
        const char* old = std::getenv(name);
        if (old != nullptr)
            saved = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

} // namespace Kiva
