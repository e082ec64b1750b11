// Thrown by the resource manager's lookups of resources that are not loaded;
// carries the manager's error text at the time. Needs only the standard library.
#pragma once

#include <stdexcept>
#include <string>

namespace Kiva {

class ResourceManagerException : public std::runtime_error {
public:
    explicit ResourceManagerException(const std::string& text) : std::runtime_error(text) {}
};

} // namespace Kiva
