/*
 * Tests that CreateSceneObject builds, for each type id, an object of the expected class. Ids
 * without a class of their own, including 15 and -1, give a plain sObj. Each new object starts
 * visible with alpha 255.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "game/scene/SceneObjectFactory.h"
#include "game/scene/sObjButton.h"
#include "game/scene/sObjCheck.h"
#include "game/scene/sObjEditBox.h"
#include "game/scene/sObjGameSprite.h"
#include "game/scene/sObjListbox.h"
#include "game/scene/sObjMain.h"
#include "game/scene/sObjSprite.h"
#include "game/scene/sObjText.h"

namespace {

TEST(SceneObjectFactoryTest, CreatesTheClassOfEachKind)
{
    struct Case {
        int32_t typeId;
        const std::type_info& type;
    };
    const Case cases[] = {
        {0, typeid(sObjMain)},    {1, typeid(sObj)},        {2, typeid(sObj)},           {3, typeid(sObjSprite)},
        {4, typeid(sObjButton)},  {5, typeid(sObjText)},    {7, typeid(sObjGameSprite)}, {8, typeid(sObjEditBox)},
        {10, typeid(sObjListbox)}, {11, typeid(sObjCheck)}, {15, typeid(sObj)},          {-1, typeid(sObj)},
        // kinds whose classes come later: progress, water, slide bar, cloud, leaf
        {6, typeid(sObj)},        {9, typeid(sObj)},        {12, typeid(sObj)},          {13, typeid(sObj)},
        {14, typeid(sObj)},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<sObj> object = CreateSceneObject(c.typeId);
        ASSERT_NE(object, nullptr);
        // sObj has virtual members, so typeid of the dereferenced object gives its dynamic class.
        EXPECT_EQ(typeid(*object), c.type) << c.typeId;
        EXPECT_TRUE(object->visible);
        EXPECT_EQ(object->alpha, 255);
    }
}

} // namespace
