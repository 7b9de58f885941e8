// Reading and writing whole files, and the program's own directory.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/parallel.h"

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

// A temporary file that is removed unless it has been renamed over its target.
class TemporaryFile {
  public:
    explicit TemporaryFile(Text path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    const Text& path() const { return path_; }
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

// Writes the pieces in order, many at a time, each from where it lies in memory. Each written step is sent
// on to the disk at once, without waiting for it.
bool WriteAll(int fd, std::span<const ByteSet> pieces) {
    std::vector<iovec> parts;
    parts.reserve(std::min<std::size_t>(pieces.size(), IOV_MAX));
    std::size_t next = 0;
    off_t writtenUpTo = 0;
    off_t sentUpTo = 0;
    while (next < pieces.size() || !parts.empty()) {
        // About one step per call (a larger piece whole), so that each step goes on to the disk while the
        // next one is written.
        std::size_t batch = 0;
        for (const iovec& part : parts) batch += part.iov_len;
        while (next < pieces.size() && parts.size() < IOV_MAX && batch < kWritebackStep) {
            const ByteSet& piece = pieces[next++];
            if (piece.empty()) continue;
            parts.push_back({const_cast<std::uint8_t*>(piece.data()), piece.size()});
            batch += piece.size();
        }
        if (parts.empty()) break;
        ssize_t written = ::writev(fd, parts.data(), static_cast<int>(parts.size()));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        writtenUpTo += written;
        if (static_cast<std::size_t>(writtenUpTo - sentUpTo) >= kWritebackStep) {
            // Only a hint: where it is not supported, the flush at the end does all the work.
            ::sync_file_range(fd, sentUpTo, writtenUpTo - sentUpTo, SYNC_FILE_RANGE_WRITE);
            sentUpTo = writtenUpTo;
        }
        // Drops what was written; a part written in half keeps its rest.
        std::size_t done = 0;
        while (done < parts.size() && static_cast<std::size_t>(written) >= parts[done].iov_len) {
            written -= static_cast<ssize_t>(parts[done].iov_len);
            ++done;
        }
        if (done < parts.size() && written > 0) {
            parts[done].iov_base = static_cast<std::uint8_t*>(parts[done].iov_base) + written;
            parts[done].iov_len -= static_cast<std::size_t>(written);
        }
        parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(done));
    }
    return true;
}

// Lets go of a replaced file on a thread of its own. The file's last reference frees its blocks, which for
// a large file takes the file system tens of milliseconds that the writer need not wait for. One release
// runs at a time; the program waits for the last one when it ends.
void ReleaseInBackground(FileDescriptor file) {
    static std::mutex guard;
    static std::jthread releaser;
    const std::lock_guard lock(guard);
    try {
        // Assigning joins the release before, if it still runs.
        releaser = std::jthread([owned = std::move(file)] {});
    } catch (const std::system_error&) {
        // No thread to be had: the descriptor is closed here instead, when the lambda's copy goes.
    }
}

// Files from this size on are read by several threads at once, a stretch each: copying a large file out of
// the page cache is then no longer bound to one core.
constexpr std::size_t kParallelReadFrom = std::size_t{32} << 20;
constexpr std::size_t kReadStretch = std::size_t{4} << 20;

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

// Reads the first `expected` bytes of the file into `out`, in stretches on several threads when there are
// many; gives how many bytes from the start were read (fewer when the file shrank meanwhile), or -1 on a read
// error.
long long ReadStart(int fd, std::uint8_t* out, std::size_t expected) {
    if (expected < kParallelReadFrom) return ReadAt(fd, out, expected, 0);
    const std::size_t stretches = (expected + kReadStretch - 1) / kReadStretch;
    std::vector<long long> got(stretches);
    RunInParallel(0, stretches, ThreadsFor(stretches, 8), [&](std::size_t i) {
        const std::size_t offset = i * kReadStretch;
        got[i] = ReadAt(fd, out + offset, std::min(kReadStretch, expected - offset), offset);
    });
    long long have = 0;
    for (std::size_t i = 0; i < stretches; ++i) {
        if (got[i] < 0) return -1;
        have += got[i];
        if (static_cast<std::size_t>(got[i]) < std::min(kReadStretch, expected - i * kReadStretch)) break;
    }
    return have;
}

// Reads the open file from its start into the buffer: its measured size straight into the buffer's room, then
// whatever the file has grown by meanwhile. False on a read error.
bool ReadToEnd(int fd, ByteBuffer& buffer, std::size_t expected) {
    const std::size_t start = buffer.size();
    buffer.Resize(start + expected);
    const long long read = ReadStart(fd, buffer.data() + start, expected);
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

// Creates a new, empty file beside the target with a name nobody else uses.
FileDescriptor CreateTemporaryBeside(const Text& target, Text& tempPath) {
    static std::mt19937_64 names{std::random_device{}()};
    const Text prefix = FolderOf(target) + "/." + NameOf(target) + ".~";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(names()));
        tempPath = prefix + suffix;
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return FileDescriptor(fd);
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
        return std::move(bytes).Share();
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

    Text tempPath;
    FileDescriptor file = CreateTemporaryBeside(target, tempPath);
    if (!file.valid()) return false;
    TemporaryFile temp(tempPath);

    if (!WriteAll(file.get(), pieces)) return false;
    if (replacing && ::fchmod(file.get(), old.st_mode & 07777) != 0) return false;
    // The bytes reach the disk before the name points at them, so a crash leaves the old file or the new one.
    if (::fsync(file.get()) != 0) return false;
    if (!file.Close()) return false;
    // The replaced file stays referenced through the rename, so that freeing it happens after this call.
    FileDescriptor replaced(replacing ? ::open(target.c_str(), O_PATH | O_CLOEXEC) : -1);
    if (!temp.RenameTo(target)) return false;

    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) ::fsync(folder.get());
    if (replaced.valid()) ReleaseInBackground(std::move(replaced));
    return true;
}

}  // namespace platform
