// Reading and writing whole files; a failed write never destroys the file that was there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cstring>

#include "platform/files.h"
#include "support/temp_folder.h"

using namespace platform;

namespace {

// Bytes that differ from seed to seed: byte i is seed + 7·i cut to 8 bits, so with seed 3 they run
// 3, 10, 17, and byte 37 is 3 + 259 = 262, stored as 6.
ByteSet Bytes(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return ByteSet(std::move(bytes));
}

// The names in the folder, so a test can see that no temporary file was left behind.
QStringList Entries(const TempFolder& folder) {
    // Hidden entries are listed too, without "." and "..", so a leftover temporary file of any
    // name shows.
    return QDir(QString::fromStdString(folder.path()))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(ReadFileBytes, ReadsTheWholeFile) {
    TempFolder folder;
    const ByteSet bytes = Bytes(300000, 3);
    const Text path = folder.write("a.jpg", bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    // An empty file gives an empty byte set, just as an unreadable one does.
    EXPECT_TRUE(ReadFileBytes(folder.write("empty.jpg", std::string())).empty());
}

// A large file is read straight into the buffer's room: every byte must land in its own place, after what the
// buffer held.
TEST(ReadFileBytes, ALargeFileLandsByteForByteAfterWhatTheBufferHeld) {
    TempFolder folder;
    // 41 MiB and 123 bytes: an odd length, so it is no multiple of any power-of-two piece size and
    // the last piece read is a partial one.
    std::vector<std::uint8_t> content(41 * (std::size_t{1} << 20) + 123);
    // Every byte tells where it lies, so a part put in the wrong place shows.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i >> (8 * (i % 4)));
    const ByteSet bytes(std::move(content));
    const Text path = folder.write("large.tvq", bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes);

    ByteBuffer buffer;
    // Four bytes are already there, so the file must be read in after them and not over them.
    buffer.Append("head", 4);
    ASSERT_TRUE(AppendFileBytes(path, buffer));
    ASSERT_EQ(buffer.size(), 4 + bytes.size());
    EXPECT_EQ(std::memcmp(buffer.data(), "head", 4), 0);
    EXPECT_EQ(std::memcmp(buffer.data() + 4, bytes.data(), bytes.size()), 0);
}

TEST(ReadFileBytes, GivesNothingForWhatCannotBeRead) {
    TempFolder folder;
    EXPECT_TRUE(ReadFileBytes(folder.file("missing.jpg")).empty());
    // A folder path reads as nothing.
    EXPECT_TRUE(ReadFileBytes(folder.path()).empty());
    EXPECT_TRUE(ReadFileBytes("").empty());
    const Text fifo = folder.file("pipe.jpg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(ReadFileBytes(fifo).empty());  // and does not hang waiting for a writer
}

TEST(WriteFileBytes, CreatesAndReplacesFiles) {
    TempFolder folder;
    const Text path = folder.file("album.tvq");
    ASSERT_TRUE(WriteFileBytes(path, Bytes(1000, 1)));
    EXPECT_EQ(folder.read("album.tvq"), Bytes(1000, 1));
    ASSERT_TRUE(WriteFileBytes(path, Bytes(10, 2)));
    EXPECT_EQ(folder.read("album.tvq"), Bytes(10, 2));
    // An empty byte set still leaves the file in place, now of length zero.
    ASSERT_TRUE(WriteFileBytes(path, ByteSet()));
    EXPECT_TRUE(FileExists(path));
    EXPECT_TRUE(folder.read("album.tvq").empty());
    // Only the target remains: no temporary file is left after three replacements.
    EXPECT_EQ(Entries(folder), QStringList{"album.tvq"});
}

TEST(WriteFileBytes, KeepsThePermissionsOfTheReplacedFile) {
    TempFolder folder;
    const Text path = folder.write("album.tvq", std::string("old"));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileBytes(path, Bytes(5, 1)));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the permission bits are compared; the file type bits are masked away.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(WriteFileBytes, WritesThroughASymbolicLinkAndKeepsTheLink) {
    TempFolder folder;
    const Text real = folder.write("real.tvq", std::string("old"));
    const Text link = folder.file("link.tvq");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteFileBytes(link, Bytes(4, 9)));
    EXPECT_EQ(folder.read("real.tvq"), Bytes(4, 9));
    struct stat info {};
    // lstat does not follow the link, so this sees that the entry of that name is still the link
    // itself and not a plain file put in its place.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(WriteFileBytes, FailsForAnEmptyPathAMissingFolderOrAFolder) {
    TempFolder folder;
    EXPECT_FALSE(WriteFileBytes("", Bytes(3, 1)));
    EXPECT_FALSE(WriteFileBytes(folder.file("missing/album.tvq"), Bytes(3, 1)));
    // The failed write does not create the missing folder.
    EXPECT_FALSE(FileExists(folder.file("missing")));
    folder.write("sub/keep.txt", std::string("k"));
    // A folder at the path is not replaced, and what it holds is kept.
    EXPECT_FALSE(WriteFileBytes(folder.file("sub"), Bytes(3, 1)));
    EXPECT_EQ(folder.read("sub/keep.txt"), ByteSet::FromString("k"));
}

TEST(WriteFileBytes, AWriteThatFailsHalfwayKeepsTheOldFile) {
    TempFolder folder;
    const ByteSet old = Bytes(100, 5);
    const Text path = folder.write("album.tvq", old);
    // The process may write no file longer than 4 KiB: the write of 1 MiB fails in the middle (also as root).
    struct rlimit saved {};
    // The old limit is kept so that it can be put back right after the write, whatever the write
    // does.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ turns a write past the size limit into a failing call instead of the end of
    // the process.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 1 MiB against a limit of 4 KiB, so the write fails well after it has begun.
    const bool written = WriteFileBytes(path, Bytes(1 << 20, 6));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(folder.read("album.tvq"), old);
    EXPECT_EQ(Entries(folder), QStringList{"album.tvq"});  // the temporary file is gone
}

TEST(WriteFileBytes, AReadOnlyFileOrFolderIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    TempFolder folder;
    const Text path = folder.write("album.tvq", std::string("old"));
    // The file is made read-only while its folder stays writable.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(WriteFileBytes(path, Bytes(3, 1)));
    EXPECT_EQ(folder.read("album.tvq"), ByteSet::FromString("old"));
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // Now the file is writable again but its folder is read-only, and the write must still be
    // refused.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    EXPECT_FALSE(WriteFileBytes(path, Bytes(3, 1)));
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(folder.read("album.tvq"), ByteSet::FromString("old"));
}

TEST(RunDirectory, IsTheExecutablesFolderUnlessSet) {
    SetRunDirectory("");
    char buffer[4096];
    // readlink does not end the text with a zero byte, so the length it returns is what builds the
    // path.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    ASSERT_GT(length, 0);
    const Text exe(buffer, static_cast<std::size_t>(length));
    // The folder is the path up to its last slash, without the slash.
    EXPECT_EQ(GetRunDirectory(), exe.substr(0, exe.rfind('/')));
    SetRunDirectory("/tmp/somewhere/");
    // The set folder is given back without its trailing slash.
    EXPECT_EQ(GetRunDirectory(), "/tmp/somewhere");
    // Set back to empty, so that later tests meet the executable's folder again.
    SetRunDirectory("");
}

}  // namespace
