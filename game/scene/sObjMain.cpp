/*
 * Copies the main record's fields from its property list by key and converts the two resolution
 * values to integers. Unknown keys are ignored, and a repeated key keeps its last value.
 */
#include "game/scene/sObjMain.h"

#include "game/scene/SceneProperties.h"

void sObjMain::Init()
{
    for (const Property& property : properties) {
        const std::string& key = property.first;
        if (key == "_sNameGame")
            gameName = property.second;
        else if (key == "_sCompany")
            company = property.second;
        else if (key == "_sVersion")
            version = property.second;
        else if (key == "_sPathData")
            dataPath = property.second;
        else if (key == "_iXRes")
            xRes = SceneProperties::Int(property.second);
        else if (key == "_iYRes")
            yRes = SceneProperties::Int(property.second);
    }
}
