/*
 * Writes small files into a temporary home and reads them back through a resource root, checking
 * which paths are refused and how long a typed load stays shared.
 */
#include "engine/core/Resources.h"

#include "support/EngineFixture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

class ResourcesTest : public Testing::EngineFixture {};

struct Note {
    std::string text;
};

TEST_F(ResourcesTest, PathsStayInsideTheAssetsFolder) {
    const auto root = Platform().Home() / "assets";
    std::filesystem::create_directories(root / "notes");
    std::ofstream(root / "notes/a.txt") << "alpha";
    // This file really exists, so the refusals below are due to the path and not to a missing
    // file.
    std::ofstream(Platform().Home() / "secret.txt") << "no";
    Engine::Resources resources(root);

    EXPECT_EQ(resources.ReadText("notes/a.txt"), "alpha");
    for (const char* escape : {"../secret.txt", "notes/../../secret.txt", "/etc/passwd", ""})
        EXPECT_FALSE(resources.ReadText(escape)) << escape;
    // Two dots inside a name are not a step upwards. In the next path the first \"..\" returns to
    // the root and the second leaves it.
    EXPECT_TRUE(Engine::IsContainedPath("a/b..c/d"));
    EXPECT_FALSE(Engine::IsContainedPath("a/../../b"));
}

TEST_F(ResourcesTest, TypedLoadsAreSharedWhileHeld) {
    const auto root = Platform().Home() / "assets";
    std::filesystem::create_directories(root);
    std::ofstream(root / "a.txt") << "alpha";
    Engine::Resources resources(root);
    int loads = 0;
    resources.RegisterLoader<Note>([&](const std::filesystem::path& file) {
        ++loads;
        std::ifstream stream(file);
        return std::make_shared<Note>(Note{std::string(std::istreambuf_iterator<char>(stream), {})});
    });
    auto first = resources.Load<Note>("a.txt");
    auto second = resources.Load<Note>("a.txt");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->text, "alpha");
    first.reset();
    second.reset();
    EXPECT_TRUE(resources.Load<Note>("a.txt"));
    // The first two loads share one object. Once both holders let go, the third has to run the
    // loader again, which makes two.
    EXPECT_EQ(loads, 2);

    log.Expect("resource not found: missing.txt");
    EXPECT_FALSE(resources.Load<Note>("missing.txt"));
}

} // namespace
