// A parenthesised list of the font descriptor language; owns its elements.
// Plain data; must not touch files or images.
#pragma once

#include <vector>

#include "engine/font/DataElement.h"

namespace Kiva {

class ListDataElement : public DataElement {
public:
    std::vector<std::unique_ptr<DataElement>> elements;

    ListDataElement() : DataElement(true) {}
    std::unique_ptr<DataElement> Duplicate() const override
    {
        auto copy = std::make_unique<ListDataElement>();
        copy->elements.reserve(elements.size());
        for (const auto& e : elements)
            copy->elements.push_back(e->Duplicate());
        return copy;
    }
    size_t NodeCount() const override
    {
        size_t count = 1;
        for (const auto& e : elements)
            count += e->NodeCount();
        return count;
    }
};

} // namespace Kiva
