// One token of the font descriptor language, kept as written (quotes included).
// Plain data; must not touch files or images.
#pragma once

#include <string>

#include "engine/font/DataElement.h"

namespace Kiva {

class SingleDataElement : public DataElement {
public:
    std::string value;

    explicit SingleDataElement(std::string text = {}) : DataElement(false), value(std::move(text)) {}
    std::unique_ptr<DataElement> Duplicate() const override { return std::make_unique<SingleDataElement>(value); }
    size_t NodeCount() const override { return 1; }
};

} // namespace Kiva
