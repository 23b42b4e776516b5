// Resources: pictures and texts found under the asset folders, and picture
// handles that outlive a change of folders.
#include "platform/system/Resources.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace ff {
namespace {

namespace fs = std::filesystem;

// Three asset folders under a temporary one, removed at the end.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() : base(fs::temp_directory_path() / ("facefold-resources-" + std::to_string(::getpid()))) {
        for (const char* name : {"shipped", "built", "empty"}) fs::create_directories(base / name);
        Touch("shipped/chars/ask.png");
        Touch("built/chars/ask.png");
        Touch("built/chars/only.png");
        Touch("shipped/texts/hello.txt", "hola");
    }
    ~ResourcesTest() override { fs::remove_all(base); }

    void Touch(const std::string& relative, const std::string& content = "png") {
        fs::create_directories((base / relative).parent_path());
        std::ofstream(base / relative, std::ios::binary) << content;
    }

    fs::path base;
};

TEST_F(ResourcesTest, APictureHandleOutlivesEveryChangeOfFolders) {
    Resources resources(base / "shipped");
    const Texture* ask = resources.LoadTexture("chars/ask");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->file, base / "shipped/chars/ask.png");

    // A later folder does not shadow an earlier one.
    resources.AddRoot(base / "built");
    EXPECT_EQ(ask->path, "chars/ask"); // a freed handle fails here under AddressSanitizer
    EXPECT_EQ(resources.LoadTexture("chars/ask"), ask);
    EXPECT_EQ(ask->file, base / "shipped/chars/ask.png");

    resources.SetRoot(base / "built");
    EXPECT_EQ(resources.LoadTexture("chars/ask"), ask);
    EXPECT_EQ(ask->file, base / "built/chars/ask.png");

    // Gone from the folders: the handle stays, with no file behind it.
    resources.SetRoot(base / "empty");
    EXPECT_EQ(ask->path, "chars/ask");
    EXPECT_TRUE(ask->file.empty());
    EXPECT_EQ(resources.LoadTexture("chars/ask"), nullptr);

    // And back: the same handle again.
    resources.SetRoot(base / "shipped");
    EXPECT_EQ(resources.LoadTexture("chars/ask"), ask);
    EXPECT_EQ(ask->file, base / "shipped/chars/ask.png");
}

TEST_F(ResourcesTest, FindsWhatEachFolderHoldsInOrder) {
    Resources resources(base / "shipped");
    EXPECT_EQ(resources.LoadTexture("chars/only"), nullptr);
    resources.AddRoot(base / "built");
    const Texture* only = resources.LoadTexture("chars/only");
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->file, base / "built/chars/only.png");
    EXPECT_EQ(FieldText(*only), "chars/only");
    EXPECT_EQ(resources.LoadText("texts/hello"), "hola");
    EXPECT_EQ(resources.LoadText("texts/missing"), std::nullopt);
}

TEST_F(ResourcesTest, AFolderThatComesLaterIsWantedAndFillsItsHandlesWhenItComes) {
    Resources resources(base / "shipped");
    resources.ExpectLater("chars/late/");
    std::vector<std::string> asked;
    resources.onWanted = [&](const std::string& folder) { asked.push_back(folder); };

    // Before it comes: an empty handle, and the folder asked for at each look.
    const Texture* face = resources.LoadTexture("chars/late/Materials/3");
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->file.empty());
    EXPECT_EQ(resources.LoadTexture("chars/late/Materials/3"), face);
    resources.Want("chars/late");
    EXPECT_EQ(asked, (std::vector<std::string>{"chars/late", "chars/late", "chars/late"}));

    // Neither a folder that only starts alike, nor one that ships, is asked for.
    EXPECT_EQ(resources.LoadTexture("chars/lateral"), nullptr);
    resources.Want("chars");
    EXPECT_EQ(resources.LoadTexture("chars/missing"), nullptr);
    EXPECT_EQ(asked.size(), 3u);

    // It has come: the folders looked through again fill the same handle.
    Touch("shipped/chars/late/Materials/3.png");
    resources.LookAgain();
    EXPECT_EQ(face->file, base / "shipped/chars/late/Materials/3.png");
    EXPECT_EQ(resources.LoadTexture("chars/late/Materials/3"), face);
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(ResourcesTest, ASinglePictureCanComeLaterAndSaysWhileItIsOnItsWay) {
    Resources resources(base / "shipped");
    resources.ExpectLater("ui/trophy");
    resources.ExpectLater("chars/late");
    std::vector<std::string> asked;
    resources.onWanted = [&](const std::string& folder) { asked.push_back(folder); };
    EXPECT_FALSE(resources.Coming()) << "nothing tells what is on its way";

    const Texture* trophy = resources.LoadTexture("ui/trophy");
    ASSERT_NE(trophy, nullptr);
    EXPECT_TRUE(trophy->file.empty());
    // A picture whose name only starts alike is not the one that comes later.
    EXPECT_EQ(resources.LoadTexture("ui/trophy_big"), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"ui/trophy"}));

    std::vector<std::string> onTheWay{"ui/trophy"};
    resources.onTheWay = [&](const std::string& folder) {
        return std::find(onTheWay.begin(), onTheWay.end(), folder) != onTheWay.end();
    };
    EXPECT_TRUE(resources.Coming());
    onTheWay = {"chars/late"};
    EXPECT_TRUE(resources.Coming());
    onTheWay = {"chars/other"}; // never marked: not the game's business
    EXPECT_FALSE(resources.Coming());

    Touch("shipped/ui/trophy.png");
    resources.LookAgain();
    EXPECT_EQ(trophy->file, base / "shipped/ui/trophy.png");
}

} // namespace
} // namespace ff
