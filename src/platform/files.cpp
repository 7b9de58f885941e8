// Reading and writing whole files, and the program's own directory.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <utility>

namespace platform {
namespace {

Text g_runDirectory;

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and tells whether the close succeeded (a late write error shows here).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

// The name of a temporary file beside its target, removed unless it has been renamed over the target.
class TemporaryName {
  public:
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    void Set(Text path) { path_ = std::move(path); }
    bool RenameTo(const Text& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return false;
        path_.clear();
        return true;
    }

  private:
    Text path_;
};

Text FolderOf(const Text& path) {
    const auto slash = path.rfind('/');
    if (slash == Text::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

Text NameOf(const Text& path) {
    const auto slash = path.rfind('/');
    return slash == Text::npos ? path : path.substr(slash + 1);
}

// Written data is handed to the disk in steps of this size while the rest is still being written, so the
// final flush waits only for the last step.
constexpr std::size_t kWritebackStep = std::size_t{8} << 20;

// Writes the pieces in order, each from where it lies in memory. Every step of written data is sent on to the
// disk at once, without waiting for it.
bool WriteAll(int fd, std::span<const ByteSet> pieces) {
    off_t writtenUpTo = 0;
    off_t sentUpTo = 0;
    for (const ByteSet& piece : pieces) {
        for (std::size_t done = 0; done < piece.size();) {
            const ssize_t written = ::write(fd, piece.data() + done, piece.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            done += static_cast<std::size_t>(written);
            writtenUpTo += written;
        }
        if (static_cast<std::size_t>(writtenUpTo - sentUpTo) >= kWritebackStep) {
            // Only a hint: where it is not supported, the flush at the end does all the work.
            ::sync_file_range(fd, sentUpTo, writtenUpTo - sentUpTo, SYNC_FILE_RANGE_WRITE);
            sentUpTo = writtenUpTo;
        }
    }
    return true;
}

// Reads up to `length` bytes of the file from `offset` into `out`; gives how many were read, which is fewer
// only at the end of the file, or -1 on a read error.
long long ReadAt(int fd, std::uint8_t* out, std::size_t length, std::size_t offset) {
    std::size_t have = 0;
    while (have < length) {
        const ssize_t got = ::pread(fd, out + have, length - have, static_cast<off_t>(offset + have));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(have);
}

// Reads the open file from its start into the buffer: its measured size straight into the buffer's room, then
// whatever the file has grown by meanwhile. False on a read error.
bool ReadToEnd(int fd, ByteBuffer& buffer, std::size_t expected) {
    const std::size_t start = buffer.size();
    buffer.Resize(start + expected);
    const long long read = ReadAt(fd, buffer.data() + start, expected, 0);
    if (read < 0) return false;
    const auto have = static_cast<std::size_t>(read);
    buffer.Resize(start + have);
    if (have < expected) return true;  // the file shrank meanwhile
    for (std::size_t offset = have;;) {
        std::uint8_t more[16384];
        const long long got = ReadAt(fd, more, sizeof more, offset);
        if (got < 0) return false;
        if (got == 0) return true;
        buffer.Append(more, static_cast<std::size_t>(got));
        offset += static_cast<std::size_t>(got);
    }
}

// Opens a regular file for reading and gives its size; an invalid descriptor otherwise. Non-blocking, so
// that a FIFO without a writer cannot hang the open.
FileDescriptor OpenRegularFile(const Text& path, std::size_t& size) {
    if (path.empty()) return FileDescriptor(-1);
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileDescriptor(-1);
    size = static_cast<std::size_t>(info.st_size);
    return file;
}

// A file being written beside its target. Where the file system allows it, the file has no name while it is
// written (O_TMPFILE) and gets one only when it is complete, just before it is renamed over the target: a
// write that is killed leaves nothing behind. Elsewhere it is named ".<name>.~<16 hex digits>" from the
// start. Either way the writer holds an exclusive lock on it until it is done; a named one whose lock is free
// was left by a writer that died, and the next write to the same target removes it.
Text TemporaryPrefix(const Text& target) {
    return "." + NameOf(target) + ".~";
}

Text RandomTemporaryPath(const Text& target) {
    static std::mt19937_64 names{std::random_device{}()};
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(names()));
    return FolderOf(target) + "/" + TemporaryPrefix(target) + suffix;
}

bool IsTemporaryOf(const char* name, const Text& prefix) {
    const std::string_view entry(name);
    if (entry.size() != prefix.size() + 16 || !entry.starts_with(prefix)) return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the temporary files of earlier writes to the target whose writers died: those no one holds locked.
void RemoveStaleTemporaries(const Text& target) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(FolderOf(target).c_str()), ::closedir);
    if (!folder) return;
    const Text prefix = TemporaryPrefix(target);
    const int folderFd = ::dirfd(folder.get());
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!IsTemporaryOf(entry->d_name, prefix)) continue;
        const FileDescriptor file(
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file.valid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer is alive
        // Only the file that was found unlocked goes, not one that took its name meanwhile.
        struct stat held {};
        struct stat named {};
        if (::fstat(file.get(), &held) == 0 &&
            ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
}

// Opens a new file without a name in the target's folder, locked; invalid where the file system or the
// kernel refuses that, or where it could not be named later (no /proc).
FileDescriptor OpenUnnamedBeside(const Text& target) {
    if (::access("/proc/self/fd", X_OK) != 0) return FileDescriptor(-1);
    FileDescriptor file(::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.valid() && ::flock(file.get(), LOCK_EX) != 0) return FileDescriptor(-1);
    return file;
}

// Gives the unnamed file a temporary name beside the target.
bool NameBeside(const FileDescriptor& file, const Text& target, TemporaryName& name) {
    const Text self = "/proc/self/fd/" + std::to_string(file.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Text path = RandomTemporaryPath(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            name.Set(path);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Creates a new, empty, locked file beside the target with a name nobody else uses.
FileDescriptor CreateNamedBeside(const Text& target, TemporaryName& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Text path = RandomTemporaryPath(target);
        FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.valid()) {
            name.Set(path);
            if (::flock(file.get(), LOCK_EX) != 0) return FileDescriptor(-1);
            return file;
        }
        if (errno != EEXIST) return file;
    }
    return FileDescriptor(-1);
}

// The file that a write to path lands in: the target of a symbolic link, so the link itself stays.
bool ResolveWriteTarget(const Text& path, Text& target) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) return false;
        target = resolved;
        return true;
    }
    target = path;
    return true;
}

}  // namespace

Text GetRunDirectory() {
    if (!g_runDirectory.empty()) return g_runDirectory;
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    return FolderOf(Text(buffer, static_cast<std::size_t>(length)));
}

void SetRunDirectory(const Text& folder) {
    g_runDirectory = folder;
    while (g_runDirectory.size() > 1 && g_runDirectory.back() == '/') g_runDirectory.pop_back();
}

ByteSet ReadFileBytes(const Text& path) {
    try {
        ByteBuffer bytes;
        if (!AppendFileBytes(path, bytes)) return {};
        bytes.ShrinkToFit();
        return std::move(bytes).ToByteSet();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool AppendFileBytes(const Text& path, ByteBuffer& buffer) {
    std::size_t size = 0;
    FileDescriptor file = OpenRegularFile(path, size);
    if (!file.valid()) return false;
    const std::size_t before = buffer.size();
    try {
        // Read straight into the buffer's room: no clearing, no copy.
        if (ReadToEnd(file.get(), buffer, size)) return true;
    } catch (const std::bad_alloc&) {
        buffer.Resize(before);
        throw;
    }
    buffer.Resize(before);
    return false;
}

bool WriteFileBytes(const Text& path, const ByteSet& bytes) {
    return WriteFileBytes(path, std::span<const ByteSet>(&bytes, 1));
}

bool WriteFileBytes(const Text& path, std::span<const ByteSet> pieces) {
    if (path.empty()) return false;
    Text target;
    if (!ResolveWriteTarget(path, target)) return false;

    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    // Only a regular file that may be written is replaced; a read-only file stays as it is.
    if (replacing && (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0)) return false;

    RemoveStaleTemporaries(target);
    TemporaryName temp;
    FileDescriptor file = OpenUnnamedBeside(target);
    const bool unnamed = file.valid();
    if (!unnamed) file = CreateNamedBeside(target, temp);
    if (!file.valid()) return false;

    if (!WriteAll(file.get(), pieces)) return false;
    if (replacing && ::fchmod(file.get(), old.st_mode & 07777) != 0) return false;
    // The bytes reach the disk before any name points at them, so a crash leaves the old file or the new one.
    if (::fsync(file.get()) != 0) return false;
    if (unnamed && !NameBeside(file, target, temp)) return false;
    if (!temp.RenameTo(target)) return false;
    // The lock is let go only now: until the rename, the temporary name is this writer's.
    file.Close();

    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) ::fsync(folder.get());
    return true;
}

}  // namespace platform
