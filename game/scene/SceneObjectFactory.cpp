/*
 * Maps an archive node's typeId to its sObj subclass. Each listed number picks one class, and
 * every other number, negative ones included, falls back to a plain sObj, so the result is never
 * null.
 */
#include "game/scene/SceneObjectFactory.h"

#include "game/scene/sObjButton.h"
#include "game/scene/sObjCheck.h"
#include "game/scene/sObjEditBox.h"
#include "game/scene/sObjGameSprite.h"
#include "game/scene/sObjListbox.h"
#include "game/scene/sObjMain.h"
#include "game/scene/sObjSprite.h"
#include "game/scene/sObjText.h"

std::unique_ptr<sObj> CreateSceneObject(int32_t typeId)
{
    // Numbers 1 and 2 have no case either and also give a plain sObj.
    switch (typeId) {
    case 0:
        return std::make_unique<sObjMain>();
    case 3:
        return std::make_unique<sObjSprite>();
    case 4:
        return std::make_unique<sObjButton>();
    case 5:
        return std::make_unique<sObjText>();
    case 7:
        return std::make_unique<sObjGameSprite>();
    case 8:
        return std::make_unique<sObjEditBox>();
    case 10:
        return std::make_unique<sObjListbox>();
    case 11:
        return std::make_unique<sObjCheck>();
    default:
        // Kinds without a class yet (progress 6, water 9, slide bar 12,
        // cloud 13, leaf 14) and unknown numbers: a plain object.
        return std::make_unique<sObj>();
    }
}
