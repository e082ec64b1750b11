// Test scene object that writes every protocol call it gets into a shared log
// ("name Op args"), takes the active role when the pointer moves into its quad,
// and uses presses and releases only when told to. Needs only sObj.
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "game/scene/sObj.h"

class RecordingObject : public sObj {
public:
    using Log = std::vector<std::string>;

    // Held by reference, so the vector must outlive the object; the destructor still writes its
    // "deleted" entry into it.
    Log& log;
    // Returned by MouseDown, so a press counts as unused unless a test sets this.
    bool usesPress = false;
    bool usesRelease = false;

    // A square of `size` pixels at (left, top) under `parentObject` (null: a root).
    RecordingObject(const std::string& objectName, Log& sharedLog, sObj* parentObject, float left = 0, float top = 0,
                    float size = 0)
        : log(sharedLog)
    {
        name = objectName;
        parent = parentObject;
        // Corners run clockwise from the top left: left 10, top 20, size 5 gives (10,20), (15,20),
        // (15,25), (10,25).
        quad[0] = {left, top};
        quad[1] = {left + size, top};
        quad[2] = {left + size, top + size};
        quad[3] = {left, top + size};
    }
    // Logged from the destructor body, so the order of "deleted" entries shows the order in which
    // objects are destroyed.
    ~RecordingObject() override { Add("deleted"); }

    void SetIndex(int32_t newIndex) override
    {
        sObj::SetIndex(newIndex);
        Add("SetIndex " + std::to_string(newIndex));
    }
    void ReleaseImages() override { Add("ReleaseImages"); }
    void SetListener(sListener* newListener) override
    {
        sObj::SetListener(newListener);
        Add("SetListener");
    }
    void Draw(Kiva::Graphics& graphics) override
    {
        // With colourising on and alpha 255 this logs "name Draw colourised alpha 255".
        Add(std::string("Draw") + (graphics.GetColorizeImages() ? " colourised" : "") + " alpha " +
            std::to_string(alpha));
    }
    void Update(int32_t tick) override { Add("Update " + std::to_string(tick)); }
    void MouseMove(int32_t x, int32_t y) override
    {
        Add("MouseMove " + Point(x, y));
        // The move is logged either way; only a point inside the quad tries to take the active
        // role.
        if (Contains(static_cast<float>(x), static_cast<float>(y)))
            TryTakeActive();
    }
    bool MouseDown(int32_t x, int32_t y, int32_t clickCode) override
    {
        Add("MouseDown " + Point(x, y) + " " + std::to_string(clickCode));
        return usesPress;
    }
    bool MouseUp(int32_t x, int32_t y, int32_t clickCode) override
    {
        Add("MouseUp " + Point(x, y) + " " + std::to_string(clickCode));
        return usesRelease;
    }
    void MouseWheel(int32_t x, int32_t y, int32_t delta) override
    {
        Add("MouseWheel " + Point(x, y) + " " + std::to_string(delta));
    }
    void KeyUp(int32_t key) override { Add("KeyUp " + std::to_string(key)); }
    void KeyDown(int32_t key) override { Add("KeyDown " + std::to_string(key)); }
    // to_string gets the code point as a number, so 'A' logs "KeyChar 65".
    void KeyChar(char32_t character) override { Add("KeyChar " + std::to_string(character)); }
    bool Activate() override
    {
        Add("Activate");
        // Logged before the base call, so the entry appears whatever the base returns.
        return sObj::Activate();
    }
    void MouseLeaveCheck(int32_t x, int32_t y) override { Add("MouseLeaveCheck " + Point(x, y)); }

private:
    // Each entry starts with the object's name and a space, for example "panel SetIndex 3".
    void Add(const std::string& entry) { log.push_back(name + " " + entry); }
    static std::string Point(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
};
