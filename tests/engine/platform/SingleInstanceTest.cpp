/*
 * Runs two SingleInstance objects in one process against a per-process temp folder. The second
 * Acquire of a name is refused, yet it can notify the holder, which sees each notification once.
 * Release frees the name. A name holding "../" must still stay inside the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/platform/SingleInstance.h"

namespace Kiva {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("kiva-instance-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedAndCanNotify)
{
    SingleInstance first;
    SingleInstance second;
    // The same name in the same folder is what makes the two objects compete.
    ASSERT_TRUE(first.Acquire("Game Mutex", folder.string()));
    EXPECT_FALSE(first.PollNotification());
    EXPECT_FALSE(second.Acquire("Game Mutex", folder.string()));
    EXPECT_TRUE(second.NotifyFirst());
    EXPECT_TRUE(first.PollNotification());
    EXPECT_FALSE(first.PollNotification()); // once per notification

    first.Release();
    EXPECT_TRUE(second.Acquire("Game Mutex", folder.string())); // free again
}

TEST_F(SingleInstanceTest, NamesCannotLeaveTheFolder)
{
    SingleInstance instance;
    ASSERT_TRUE(instance.Acquire("../../escape/Name", folder.string()));
    int inside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        inside += entry.path().filename().string().find('/') == std::string::npos ? 1 : 0;
    EXPECT_EQ(inside, 2); // the lock and the socket, both in the folder
    // Nothing may appear two levels up, where the raw "../../escape" path would lead.
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path().parent_path() / "escape"));
}

} // namespace
} // namespace Kiva
