/*
 * Owns one scene's objects and passes each event to every object in list order. Only the wheel
 * goes to a single object, the root's activeChild. AttachObjects is what sets each parent's
 * activeChild, so ActiveObject finds none before it has run.
 */
#include "game/scene/SceneContainer.h"

#include "engine/graphics/Point.h"

#include <utility>

SceneContainer::SceneContainer(SceneObjectList scene) : objects(std::move(scene)) {}

SceneContainer::~SceneContainer()
{
    // Images are released just before each object is deleted, in list order, so a parent goes
    // before its children and each slot is left null.
    for (auto& object : objects) {
        object->ReleaseImages();
        object.reset();
    }
}

void SceneContainer::AttachObjects(sListener* listener)
{
    for (size_t i = 0; i < objects.size(); ++i) {
        sObj& object = *objects[i];
        // The index is the object's position in the list, so the root gets 0.
        object.SetIndex(static_cast<int32_t>(i));
        object.SetListener(listener);
        // Later siblings overwrite an earlier sibling's claim, so each parent ends with its last
        // child active; the root has no parent and claims nothing.
        object.Activate();
    }
}

void SceneContainer::UpdateObjects(int32_t tick, const Kiva::Point* pointer)
{
    for (auto& object : objects) {
        object->Update(tick);
        if (pointer != nullptr)
            object->MouseMove(pointer->x, pointer->y);
    }
}

void SceneContainer::DrawObjects(Kiva::Graphics& graphics)
{
    for (auto& object : objects)
        object->Draw(graphics);
}

void SceneContainer::MoveObjects(int32_t x, int32_t y, bool leaveCheck)
{
    for (auto& object : objects) {
        object->MouseMove(x, y);
        if (leaveCheck)
            object->MouseLeaveCheck(x, y);
    }
}

// Only the root's activeChild is returned, so an active object deeper in the tree is not reached
// here.
sObj* SceneContainer::ActiveObject() const { return objects.empty() ? nullptr : objects.front()->activeChild; }

void SceneContainer::WheelObjects(int32_t delta)
{
    // The wheel is sent with coordinates 0, 0, whatever the pointer position.
    if (sObj* active = ActiveObject())
        active->MouseWheel(0, 0, delta);
}

void SceneContainer::KeyDownObjects(int32_t key)
{
    for (auto& object : objects)
        object->KeyDown(key);
}

void SceneContainer::KeyUpObjects(int32_t key)
{
    for (auto& object : objects)
        object->KeyUp(key);
}

void SceneContainer::KeyCharObjects(char32_t character)
{
    for (auto& object : objects)
        object->KeyChar(character);
}

void SceneContainer::SetObjectsAlpha(int32_t alpha)
{
    for (auto& object : objects)
        object->SetAlpha(alpha);
}
