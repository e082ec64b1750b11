// Builders of scene archive records for tests that write small archives.
// Needs the archive codec and GoogleTest; writes no file itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene/SceneArchiveFile.h"

inline SceneArchiveNode Node(const std::string& name, int32_t typeId, std::vector<SceneArchiveNode::Property> properties,
                             std::vector<SceneArchiveNode> children = {})
{
    SceneArchiveNode node;
    EXPECT_TRUE(node.name.Set(name));
    node.typeId = typeId;
    node.properties = std::move(properties);
    node.children = std::move(children);
    return node;
}

inline SceneArchiveFile::Scene Scene(const std::string& name, SceneArchiveNode root)
{
    SceneArchiveFile::Scene scene;
    EXPECT_TRUE(scene.name.Set(name));
    scene.root = std::move(root);
    return scene;
}
