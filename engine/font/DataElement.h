// A value of the font descriptor language: a single token or a list of values.
// Plain data; needs nothing else and must not touch files or images.
#pragma once

#include <cstddef>
#include <memory>

namespace Kiva {

class DataElement {
public:
    bool isList = false;

    explicit DataElement(bool list) : isList(list) {}
    virtual ~DataElement() = default;
    // Deep copy; the caller owns it.
    virtual std::unique_ptr<DataElement> Duplicate() const = 0;
    // This value and every value nested in it.
    virtual size_t NodeCount() const = 0;
};

} // namespace Kiva
