// The container side of the scene object protocol: owns one scene's objects
// and drives them in list order (attach, update, draw, pointer, keys, teardown).
// Needs sObj and the drawing context; knows nothing of widgets or the application.
#pragma once

#include "game/scene/SceneObjectList.h"

#include <cstdint>

namespace Kiva {
class Graphics;
struct Point;
} // namespace Kiva
class sListener;

class SceneContainer {
public:
    SceneObjectList objects; // load order, parents before children; objects[0] is the root

    explicit SceneContainer(SceneObjectList scene);
    // Each object in turn: ReleaseImages, then deleted.
    virtual ~SceneContainer();

    // Gives every object its index and `listener`, then lets it take its
    // parent's active role; each parent ends with its last child active.
    void AttachObjects(sListener* listener);
    // Update(tick) on each object, followed at once by MouseMove at `pointer`
    // when it is not null.
    void UpdateObjects(int32_t tick, const Kiva::Point* pointer);
    void DrawObjects(Kiva::Graphics& graphics);
    // MouseMove on each object, followed by MouseLeaveCheck when `leaveCheck`.
    void MoveObjects(int32_t x, int32_t y, bool leaveCheck);
    // The root's active child: the object that gets presses, releases and the
    // wheel. Null when there is none or the scene is empty.
    sObj* ActiveObject() const;
    void WheelObjects(int32_t delta);
    void KeyDownObjects(int32_t key);
    void KeyUpObjects(int32_t key);
    void KeyCharObjects(char32_t character);
    void SetObjectsAlpha(int32_t alpha);
};
