// Events that scene objects report to their owner (a screen, a dialog or a
// composite object). Every operation ignores the event by default.
// Needs nothing; strings are UTF-8 and passed by value (the receiver owns its copy).
#pragma once

#include <cstdint>
#include <string>

class sListener {
public:
    virtual ~sListener() = default;

    // A button was clicked, or a dialog handles a key as a click.
    virtual void OnClick(std::string name) { (void)name; }
    // A dialog finished fading out after its control `name` was clicked.
    virtual void OnDialogResult(std::string name) { (void)name; }
    // A check box was toggled by the user.
    virtual void OnCheck(std::string name, bool checked) { (void)name, (void)checked; }
    // The user set a progress bar's value with the pointer.
    virtual void OnValue(std::string name, float value) { (void)name, (void)value; }
    // The user picked the line `item` of a list box.
    virtual void OnSelect(std::string name, std::string item) { (void)name, (void)item; }
    // A slide bar passes on an event of its active item `index`.
    virtual void OnItemEvent(std::string name, int32_t index) { (void)name, (void)index; }
};
