// The settings file: private-profile keys in GB18030 on disk, every other byte of the file kept as it was.
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "album/settings_keys.h"
#include "platform/files.h"
#include "support/temp_folder.h"

using namespace platform;

namespace {

// The program's section and keys in GBK bytes, as the program writes them.
const std::string kGbkAlbumFile = "\xC9\xFA\xB3\xC9\xCF\xE0\xB2\xE1\xCE\xC4\xBC\xFE";  // 生成相册文件
const std::string kGbkMusicFile = "\xB1\xB3\xBE\xB0\xD2\xF4\xC0\xD6\xCE\xC4\xBC\xFE";  // 背景音乐文件
const std::string kGbkEffects = "\xCB\xE6\xBB\xFA\xD0\xA7\xB9\xFB";                    // 随机效果
const std::string kGbkCount = "\xCF\xE0\xC6\xAC\xCA\xFD\xC4\xBF";                      // 相片数目
const std::string kGbkMusic = "\xD2\xF4\xC0\xD6";                                      // 音乐

class SettingsTest : public ::testing::Test {
  protected:
    std::string Ini() const { return folder.file("Config.ini"); }
    std::string Bytes() const { return std::string(folder.read("Config.ini").chars()); }
    std::string Read(const std::string& key) const { return ReadIniText(Ini(), "album", key); }
    TempFolder folder;
};

TEST_F(SettingsTest, AFileOfGbkKeysAndCrLfLinesReadsCorrectly) {
    folder.write("Config.ini", "[album]\r\n" + kGbkAlbumFile + "=C:\\x\\a.tvq\r\n" + kGbkMusicFile + "=C:\\" +
                                   kGbkMusic + "\\a.mp3\r\n" + kGbkEffects + "=bdhj\r\n" + kGbkCount +
                                   "=12\r\n");
    EXPECT_EQ(Read("生成相册文件"), "C:\\x\\a.tvq");
    EXPECT_EQ(Read("背景音乐文件"), "C:\\音乐\\a.mp3");
    EXPECT_EQ(Read("随机效果"), "bdhj");
    EXPECT_EQ(Read("相片数目"), "12");
}

TEST_F(SettingsTest, AMissingFileReadsEmptyAndTheFirstWriteCreatesItWithCrLfLines) {
    for (const char* key : {"背景音乐文件", "生成相册文件", "随机效果", "相片数目"}) EXPECT_EQ(Read(key), "");
    EXPECT_FALSE(FileExists(Ini()));  // reading creates nothing
    ASSERT_TRUE(WriteIniText(Ini(), "album", "生成相册文件", "C:\\x\\a.tvq"));
    EXPECT_EQ(Bytes(), "[album]\r\n" + kGbkAlbumFile + "=C:\\x\\a.tvq\r\n");
    ASSERT_TRUE(WriteIniText(Ini(), "album", "相片数目", "3"));
    EXPECT_EQ(Bytes(), "[album]\r\n" + kGbkAlbumFile + "=C:\\x\\a.tvq\r\n" + kGbkCount + "=3\r\n");
    EXPECT_EQ(Read("生成相册文件"), "C:\\x\\a.tvq");
    EXPECT_EQ(Read("相片数目"), "3");
}

TEST_F(SettingsTest, AWriteChangesOnlyItsValueAndKeepsEveryOtherByte) {
    const std::string before = "; written by hand\n[other]\nalbum=keep\n\n[Album]\n  " + kGbkEffects +
                               " =  abc  \n" + kGbkCount +
                               "=7\nstray line without equals\n\n[last]\nx=\xFF\x80y";
    folder.write("Config.ini", before);
    ASSERT_TRUE(WriteIniText(Ini(), "album", "随机效果", "j"));
    const std::string after = "; written by hand\n[other]\nalbum=keep\n\n[Album]\n  " + kGbkEffects +
                              " =j\n" + kGbkCount + "=7\nstray line without equals\n\n[last]\nx=\xFF\x80y";
    EXPECT_EQ(Bytes(), after);
    // A new key goes after the last filled line of its section, with the file's own line break.
    ASSERT_TRUE(WriteIniText(Ini(), "album", "生成相册文件", "/home/u/a.tvq"));
    const std::string withKey = "; written by hand\n[other]\nalbum=keep\n\n[Album]\n  " + kGbkEffects +
                                " =j\n" + kGbkCount + "=7\nstray line without equals\n" + kGbkAlbumFile +
                                "=/home/u/a.tvq\n\n[last]\nx=\xFF\x80y";
    EXPECT_EQ(Bytes(), withKey);
    // A new section goes at the end; the last line gets its line break first.
    ASSERT_TRUE(WriteIniText(Ini(), "new", "k", "v"));
    EXPECT_EQ(Bytes(), withKey + "\n[new]\nk=v\n");
    EXPECT_EQ(ReadIniText(Ini(), "other", "album"), "keep");
}

TEST_F(SettingsTest, AnEmptyValueIsStoredNotDeleted) {
    ASSERT_TRUE(WriteIniText(Ini(), "album", "背景音乐文件", "/music/a.mp3"));
    ASSERT_TRUE(WriteIniText(Ini(), "album", "随机效果", "ab"));
    ASSERT_TRUE(WriteIniText(Ini(), "album", "背景音乐文件", ""));
    EXPECT_EQ(Bytes(), "[album]\r\n" + kGbkMusicFile + "=\r\n" + kGbkEffects + "=ab\r\n");
    EXPECT_EQ(Read("背景音乐文件"), "");
    EXPECT_EQ(Read("随机效果"), "ab");
}

TEST_F(SettingsTest, ALongValueReadsCutTo10239Bytes) {
    ASSERT_TRUE(WriteIniText(Ini(), "album", "生成相册文件", std::string(12000, 'a')));
    EXPECT_EQ(Read("生成相册文件"), std::string(10239, 'a'));
    ASSERT_TRUE(WriteIniText(Ini(), "album", "生成相册文件", std::string(10239, 'b')));
    EXPECT_EQ(Read("生成相册文件"), std::string(10239, 'b'));
    // The cut never splits a character: 1 + 3 × 3412 = 10237 bytes are whole characters.
    std::string chinese = "a";
    for (int i = 0; i < 4000; ++i) chinese += "相";
    ASSERT_TRUE(WriteIniText(Ini(), "album", "随机效果", chinese));
    EXPECT_EQ(Read("随机效果"), chinese.substr(0, 10237));
}

TEST_F(SettingsTest, LeadingControlBytesAndBlanksAreSkippedInPathSectionAndKey) {
    ASSERT_TRUE(WriteIniText(Ini(), "album", "随机效果", "cd"));
    EXPECT_EQ(ReadIniText(" \t\x01" + Ini(), "\n album", "\x1F 随机效果"), "cd");
    EXPECT_EQ(ReadIniText(Ini(), "album", " \t "), "");
    EXPECT_EQ(ReadIniText(Ini(), " ", "随机效果"), "");
    EXPECT_EQ(ReadIniText("  ", "album", "随机效果"), "");
    EXPECT_EQ(ReadIniText("", "album", "随机效果"), "");
}

TEST_F(SettingsTest, NamesCompareWithoutRegardToAsciiCase) {
    folder.write("Config.ini", std::string("[ALBUM]\r\nMusic=loud\r\n\xE4\xB8\x84=gbk-ascii-trail\r\n"));
    EXPECT_EQ(ReadIniText(Ini(), "album", "MUSIC"), "loud");
    EXPECT_EQ(ReadIniText(Ini(), "Album", "music"), "loud");
    // 丄 (GBK 81 41) and 乤 (GBK 81 61) differ in a trail byte that looks like a letter: they stay different.
    folder.write("Config.ini", "[album]\r\n\x81\x41=first\r\n");
    EXPECT_EQ(ReadIniText(Ini(), "album", "丄"), "first");
    EXPECT_EQ(ReadIniText(Ini(), "album", "乤"), "");
    ASSERT_TRUE(WriteIniText(Ini(), "ALBUM", "MUSIC", "soft"));
    EXPECT_EQ(Bytes(), "[album]\r\n\x81\x41=first\r\nMUSIC=soft\r\n");
}

TEST_F(SettingsTest, ASectionNameMayHoldAByteThatLooksLikeABracket) {
    // 乚 is GBK 81 5D: its second byte is "]".
    ASSERT_TRUE(WriteIniText(Ini(), "乚相册", "k", "v"));
    EXPECT_EQ(Bytes(), "[\x81\x5D\xCF\xE0\xB2\xE1]\r\nk=v\r\n");
    EXPECT_EQ(ReadIniText(Ini(), "乚相册", "k"), "v");
}

TEST_F(SettingsTest, AValueWithALineBreakCannotMakeOrChangeAnotherKey) {
    ASSERT_TRUE(WriteIniText(Ini(), "album", "随机效果", "ab"));
    ASSERT_TRUE(WriteIniText(Ini(), "album", "背景音乐文件", "/a.mp3\r\n随机效果=j\n[other]\rx=y"));
    EXPECT_EQ(Read("背景音乐文件"), "/a.mp3");
    EXPECT_EQ(Read("随机效果"), "ab");
    EXPECT_EQ(ReadIniText(Ini(), "other", "x"), "");
    EXPECT_EQ(Bytes(), "[album]\r\n" + kGbkEffects + "=ab\r\n" + kGbkMusicFile + "=/a.mp3\r\n");
}

TEST_F(SettingsTest, KeysAndSectionsThatWouldBreakTheFileAreRefused) {
    ASSERT_TRUE(WriteIniText(Ini(), "album", "k", "v"));
    const std::string before = Bytes();
    EXPECT_FALSE(WriteIniText(Ini(), "album", "a=b", "v"));
    EXPECT_FALSE(WriteIniText(Ini(), "album", "a\nb", "v"));
    EXPECT_FALSE(WriteIniText(Ini(), "album", "[x]", "v"));
    EXPECT_FALSE(WriteIniText(Ini(), "al\r\nbum", "k", "v"));
    EXPECT_FALSE(WriteIniText(Ini(), "album", " ", "v"));
    EXPECT_FALSE(WriteIniText(Ini(), "", "k", "v"));
    EXPECT_FALSE(WriteIniText("", "album", "k", "v"));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SettingsTest, TextsThatGbkCannotHoldAreStoredWithoutLoss) {
    const std::string path = "/home/ü/€/😀 photos/a.tvq";
    ASSERT_TRUE(WriteIniText(Ini(), "album", "生成相册文件", path));
    EXPECT_EQ(Read("生成相册文件"), path);
    EXPECT_NE(Bytes().find("\x94\x39\xFC\x36"), std::string::npos);  // 😀 in GB18030's four-byte form
}

TEST_F(SettingsTest, HandWrittenValuesReadAsPrivateProfileReadersGiveThem) {
    folder.write("Config.ini", std::string("[album]\r\n  a  =  spaced value  \r\nb=\"quoted\"\r\nc='x'\r\n") +
                                   "d=\"half\r\ne=one\r\ne=two\r\n[album]\r\nf=second section\r\n");
    EXPECT_EQ(ReadIniText(Ini(), "album", "a"), "spaced value");
    EXPECT_EQ(ReadIniText(Ini(), "album", "b"), "quoted");
    EXPECT_EQ(ReadIniText(Ini(), "album", "c"), "x");
    EXPECT_EQ(ReadIniText(Ini(), "album", "d"), "\"half");
    EXPECT_EQ(ReadIniText(Ini(), "album", "e"), "one");  // the first of a doubled key
    EXPECT_EQ(ReadIniText(Ini(), "album", "f"), "");     // only the first section of a name counts
    EXPECT_EQ(ReadIniText(Ini(), "album", "missing"), "");
    EXPECT_EQ(ReadIniText(Ini(), "missing", "a"), "");
}

TEST_F(SettingsTest, AFileWithTheUtf8MarkStaysUtf8) {
    folder.write("Config.ini", "\xEF\xBB\xBF[album]\n随机效果=abc\n");
    EXPECT_EQ(Read("随机效果"), "abc");
    ASSERT_TRUE(WriteIniText(Ini(), "album", "相片数目", "2"));
    EXPECT_EQ(Bytes(), "\xEF\xBB\xBF[album]\n随机效果=abc\n相片数目=2\n");
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileReadsEmptyAndRefusesWrites) {
    folder.write("Config.ini/inside", std::string("x"));
    EXPECT_EQ(Read("随机效果"), "");
    EXPECT_FALSE(WriteIniText(Ini(), "album", "随机效果", "a"));
}

// Two running copies of the program update the file at the same time, each its own keys, over and over:
// every update of both survives.
TEST_F(SettingsTest, TwoProcessesUpdatingAtOnceLoseNoKey) {
    constexpr int kRounds = 300;
    ASSERT_TRUE(WriteIniText(Ini(), "album", "相片数目", "0"));
    // Each copy writes its own key many times; the last value of each must be there at the end, and at every
    // moment the other copy's keys written so far must still be in the file.
    const auto copy = [&](const std::string& name) {
        for (int round = 1; round <= kRounds; ++round) {
            if (!WriteIniText(Ini(), "album", name + std::to_string(round % 7), std::to_string(round)))
                return 2;
        }
        return 0;
    };
    std::vector<pid_t> children;
    for (const std::string name : {"first", "second"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(copy(name));
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    int lost = 0;
    for (const std::string name : {"first", "second"}) {
        for (int slot = 0; slot < 7; ++slot) {
            // The last round that wrote this slot.
            int last = kRounds;
            while (last % 7 != slot) --last;
            if (Read(name + std::to_string(slot)) != std::to_string(last)) ++lost;
        }
    }
    EXPECT_EQ(lost, 0) << "keys lost or stale:\n" << Bytes();
    EXPECT_EQ(Read("相片数目"), "0");
}

// Files that are no settings file in place of Config.ini: reading gives empty texts at once, writing is
// refused at once, and nothing hangs or ends the program.
TEST_F(SettingsTest, SpecialFilesInPlaceOfTheFileReadEmptyAndNeverHang) {
    struct Special {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Special specials[] = {
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"/dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"/dev/urandom", [](const std::string& p) { std::filesystem::create_symlink("/dev/urandom", p); }},
        {"link loop", [](const std::string& p) { std::filesystem::create_symlink(p, p); }},
    };
    for (const Special& special : specials) {
        SCOPED_TRACE(special.name);
        const TempFolder place;
        const std::string ini = place.file("Config.ini");
        special.make(ini);
        EXPECT_EQ(ReadIniText(ini, "album", "随机效果"), "");
        EXPECT_FALSE(WriteIniText(ini, "album", "随机效果", "abc"));
        EXPECT_EQ(ReadIniText(ini, "album", "随机效果"), "");
        // The special file is still what it was.
        struct stat info {};
        EXPECT_TRUE(::lstat(ini.c_str(), &info) == 0 && !S_ISREG(info.st_mode));
    }
}

TEST_F(SettingsTest, TheProgramsKeysLiveInConfigIniBesideTheProgram) {
    SetRunDirectory(folder.path());
    EXPECT_EQ(SettingsPath(), folder.file("Config.ini"));
    EXPECT_EQ(ReadSetting(kKeyEffects), "");
    WriteSetting(kKeyEffects, "ace");
    WriteSetting(kKeyPictureCount, "0");
    EXPECT_EQ(ReadSetting(kKeyEffects), "ace");
    EXPECT_EQ(Bytes(), "[album]\r\n" + kGbkEffects + "=ace\r\n" + kGbkCount + "=0\r\n");
    SetRunDirectory("");
}

}  // namespace
