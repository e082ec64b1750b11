#include "game/scene/SceneObjectFactory.h"

std::unique_ptr<sObj> CreateSceneObject(int32_t typeId)
{
    (void)typeId;
    return std::make_unique<sObj>();
}
