// The file search: wildcards without regard to case, files only, in the order the file system lists them.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/files.h"
#include "support/temp_folder.h"

using namespace platform;

namespace {

// Gathers every name one search gives: the pattern starts the search, each empty pattern after it
// asks for the next match, and the first empty name ends the loop. When nothing matches, the list
// is empty.
std::vector<Text> FindAll(const Text& pattern) {
    std::vector<Text> names;
    for (Text name = FindFile(pattern); !name.empty(); name = FindFile("")) names.push_back(name);
    return names;
}

// The folder's entries in the order the file system lists them.
std::vector<Text> ListingOrder(const Text& folder) {
    // The listing holds every entry, "." and ".." among them; the tests only use it to put their
    // expected names in order through InOrder.
    std::vector<Text> names;
    DIR* directory = ::opendir(folder.c_str());
    while (const dirent* entry = ::readdir(directory)) names.push_back(entry->d_name);
    ::closedir(directory);
    return names;
}

// Keeps the wanted names in the order the listing has them, so an expectation does not depend on
// how the file system sorts its entries. A wanted name that the listing lacks is simply absent.
std::vector<Text> InOrder(const std::vector<Text>& listing, const std::set<Text>& wanted) {
    std::vector<Text> names;
    std::copy_if(listing.begin(), listing.end(), std::back_inserter(names),
                 [&](const Text& name) { return wanted.count(name) > 0; });
    return names;
}

class FindFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Nine files: extensions in several cases, a hidden name, a name of multi-byte letters and
        // one with no dot at all.
        for (const char* name : {"b.jpg", "a.png", "c.JPG", "d.Jpg", "e.jpeg", "notes.txt", ".hidden.JPG",
                                 "相片.JPG", "noext"}) {
            folder.write(name, std::string("x"));
        }
        // Writing a file beneath "folder.jpg/" makes that entry a folder.
        folder.write("folder.jpg/inside.jpg", std::string("y"));  // a folder whose name matches
    }
    // A test may end with its search still open; closing it here keeps that search from answering
    // in the next test.
    void TearDown() override { CloseFind(); }
    TempFolder folder;
};

TEST_F(FindFileTest, MatchesWithoutRegardToCaseInListingOrderAndSkipsFolders) {
    const std::vector<Text> found = FindAll(folder.path() + "/*.JPG");
    // "e.jpeg" is left out because the extension must match JPG whole, and "folder.jpg" because
    // folders are never given.
    const std::vector<Text> expected =
        InOrder(ListingOrder(folder.path()), {"b.jpg", "c.JPG", "d.Jpg", ".hidden.JPG", "相片.JPG"});
    EXPECT_EQ(found, expected);
}

TEST_F(FindFileTest, StarDotStarMatchesEveryFileWithOrWithoutDot) {
    const std::vector<Text> found = FindAll(folder.path() + "/*.*");
    // "*.*" also takes "noext", which has no dot, while the folder is still left out.
    const std::vector<Text> expected = InOrder(
        ListingOrder(folder.path()),
        {"b.jpg", "a.png", "c.JPG", "d.Jpg", "e.jpeg", "notes.txt", ".hidden.JPG", "相片.JPG", "noext"});
    EXPECT_EQ(found, expected);
}

TEST_F(FindFileTest, QuestionMarkStandsForOneCharacter) {
    EXPECT_EQ(FindAll(folder.path() + "/?.PNG"), std::vector<Text>{"a.png"});
    // Two question marks need two characters before the dot, and "a.png" has one.
    EXPECT_EQ(FindAll(folder.path() + "/??.PNG"), std::vector<Text>{});
    // One character, not one byte: the Chinese name has two characters before the dot.
    EXPECT_EQ(FindAll(folder.path() + "/??.jpg").size(), 1u);
}

TEST_F(FindFileTest, ANameWithoutWildcardsFindsThatFileInAnyCase) {
    EXPECT_EQ(FindAll(folder.path() + "/A.PNG"), std::vector<Text>{"a.png"});
    // The exact name of a folder gives nothing, since only files are found.
    EXPECT_EQ(FindAll(folder.path() + "/folder.jpg"), std::vector<Text>{});
}

TEST_F(FindFileTest, ANewPatternClosesTheOpenSearch) {
    const Text first = FindFile(folder.path() + "/*.JPG");
    ASSERT_FALSE(first.empty());
    // The JPG search still had matches to give, yet the new pattern starts a search of its own.
    EXPECT_EQ(FindFile(folder.path() + "/*.PNG"), "a.png");
    // The JPG search is gone: going on continues the PNG search, which has nothing more.
    EXPECT_EQ(FindFile(""), "");
    EXPECT_EQ(FindFile(""), "");
}

TEST_F(FindFileTest, GoingOnWithoutASearchOrAfterItsEndGivesNothing) {
    // Closed first, so that no earlier search can answer the empty pattern.
    CloseFind();
    EXPECT_EQ(FindFile(""), "");
    EXPECT_EQ(FindAll(folder.path() + "/*.png").size(), 1u);
    // Once a search has given all it has, going on gives nothing again.
    EXPECT_EQ(FindFile(""), "");
}

TEST_F(FindFileTest, CloseFindEndsTheSearch) {
    ASSERT_FALSE(FindFile(folder.path() + "/*.JPG").empty());
    CloseFind();
    EXPECT_EQ(FindFile(""), "");
    CloseFind();  // closing twice is harmless
}

TEST_F(FindFileTest, AMissingFolderOrNoMatchGivesNothing) {
    // A search in a missing folder finds nothing and leaves nothing to go on with.
    EXPECT_EQ(FindFile(folder.path() + "/missing/*.JPG"), "");
    EXPECT_EQ(FindFile(""), "");
    EXPECT_EQ(FindFile(folder.path() + "/*.TIF"), "");
    // A pattern ending in a slash has an empty name part and matches nothing.
    EXPECT_EQ(FindFile(folder.path() + "/"), "");
}

TEST_F(FindFileTest, ADoubledSlashIsAccepted) {
    EXPECT_EQ(FindAll(folder.path() + "//*.PNG"), std::vector<Text>{"a.png"});
}

// Unlike the file search, a check for existence counts folders too, both named outright and
// matched by wildcards.
TEST(FileExists, FindsFilesAndFoldersAndSearchesWildcards) {
    TempFolder folder;
    folder.write("album.tvq", std::string("x"));
    folder.write("sub/a.txt", std::string("x"));
    EXPECT_TRUE(FileExists(folder.file("album.tvq")));
    EXPECT_TRUE(FileExists(folder.file("sub")));
    EXPECT_TRUE(FileExists(folder.path()));
    EXPECT_TRUE(FileExists(folder.file("*.TVQ")));
    EXPECT_TRUE(FileExists(folder.file("s?b")));  // a folder counts
    EXPECT_TRUE(FileExists(folder.file("sub/*.*")));
    EXPECT_FALSE(FileExists(folder.file("missing.tvq")));
    EXPECT_FALSE(FileExists(folder.file("*.jpg")));
    EXPECT_FALSE(FileExists(folder.file("missing/*.*")));
    // An empty path counts as missing.
    EXPECT_FALSE(FileExists(""));
}

}  // namespace
