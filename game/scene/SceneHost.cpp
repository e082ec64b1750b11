#include "game/scene/SceneHost.h"

// Null until the game application assigns it; every user must expect null while no application
// exists.
SceneHost* gSceneHost = nullptr;
