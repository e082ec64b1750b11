/*
 * Exercises AtomicFileWriter in a per-process temp folder. WriteFile must create the missing
 * subfolder and replace the contents. An abandoned writer must keep the old file and remove its
 * temporary. A folder that cannot be made fails every step.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/AtomicFileWriter.h"

namespace Kiva {
namespace {

class AtomicFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent runs from sharing a folder, and TearDown removes it
        // whole.
        folder = std::filesystem::temp_directory_path() / ("kiva-atomic-test-" + std::to_string(::getpid()));
        // The "sub" folder does not exist yet, so the first write has to create it.
        target = (folder / "sub" / "file.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Read() const
    {
        std::ifstream in(target, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path folder;
    std::string target;
};

TEST_F(AtomicFileWriterTest, CommitReplacesTheFileAndCreatesItsFolder)
{
    ASSERT_TRUE(AtomicFileWriter::WriteFile(target, "old"));
    // The length-8 constructor keeps the embedded NUL, so the check covers binary contents and not
    // just a C string.
    ASSERT_TRUE(AtomicFileWriter::WriteFile(target, std::string("new\0data", 8)));
    EXPECT_EQ(Read(), std::string("new\0data", 8));
}

TEST_F(AtomicFileWriterTest, AWriteInterruptedBeforeTheRenameLeavesTheOldFile)
{
    ASSERT_TRUE(AtomicFileWriter::WriteFile(target, "old contents"));
    std::string temp;
    {
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.IsOpen());
        temp = writer.GetTempPath();
        ASSERT_TRUE(writer.Write("half of the new", 15));
        EXPECT_TRUE(std::filesystem::exists(temp));
        EXPECT_EQ(Read(), "old contents"); // still the old file while writing
        // Abandoned without Commit, as when the program stops here.
    }
    EXPECT_EQ(Read(), "old contents");
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(AtomicFileWriterTest, FailsWhenTheFolderCannotBeMade)
{
    std::filesystem::create_directories(folder);
    // A plain file named "sub" blocks creating a folder of that name.
    std::ofstream(folder / "sub") << "a file, not a folder";
    AtomicFileWriter writer(target);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Write("x", 1));
    EXPECT_FALSE(writer.Commit());
}

} // namespace
} // namespace Kiva
