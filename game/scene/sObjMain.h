// The game's main record, root of the scene "Main": name, maker, version,
// data folder and logical screen size. Needs only sObj; draws nothing and
// ignores input.
#pragma once

#include "game/scene/sObj.h"

#include <cstdint>
#include <string>

class sObjMain : public sObj {
public:
    void Init() override;

    std::string gameName;  // "_sNameGame": the window title
    std::string company;   // "_sCompany"
    std::string version;   // "_sVersion": shown in the title
    std::string dataPath;  // "_sPathData": data folder name
    int32_t xRes = 0;      // "_iXRes": screen width, pixels
    int32_t yRes = 0;      // "_iYRes": screen height, pixels
};
