// The readable source form of the scene archive and its text table: a folder
// of UTF-8 XML files (an index of the scenes in directory order, one file per
// scene, the resource table, the texts). Converts between those files and the
// archive records; reads only the source folder it is given, writes nothing.
#pragma once

#include <string>
#include <vector>

#include "game/scene/SceneArchiveFile.h"
#include "game/scene/SceneTextFile.h"
#include "tools/scene/SourceText.h"

class SceneSource {
public:
    // One source file: its path relative to the source folder, and its text.
    struct File {
        std::string path;
        std::string text;
    };

    // The files that Build turns back into the same records. Values equal to
    // the defaults of Build are left out.
    std::vector<File> Dump(const SceneArchiveFile& archive, const SceneTextFile& texts);
    // Reads the folder's sources into the records. False with
    // "FILE:LINE: message" at the first error.
    bool Build(const std::string& folder, SceneArchiveFile& archive, SceneTextFile& texts, std::string& error);

    // File names inside the source folder.
    static constexpr const char* kIndexFile = "index.xml";
    static constexpr const char* kResourceFile = "resources.xml";
    static constexpr const char* kTextFile = "texts.xml";
    static constexpr const char* kSceneFolder = "scenes/";

private:
    SourceText text;
};
