// What the widget manager remembers when a widget becomes modal, so that
// removing it restores the previous modal widget, flags and focus.
// Needs only a forward declaration of Widget; owns none of the widgets.
#pragma once

#include <cstdint>

namespace Kiva {

class Widget;

struct ModalRecord {
    Widget* widget = nullptr;
    Widget* previousModal = nullptr; // cleared when that widget leaves the tree
    Widget* previousFocus = nullptr; // cleared when that widget leaves the tree
    int32_t previousBelowAdd = 0;
    int32_t previousBelowRemove = 0;
};

} // namespace Kiva
