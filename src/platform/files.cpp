// Reading and writing whole files, and the program's own directory.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace platform {
namespace {

Text g_runDirectory;

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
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

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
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
    if (path.empty()) return {};
    // Non-blocking so that a FIFO without a writer cannot hang the open; only regular files are read.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) return {};
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    try {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
        std::size_t have = 0;
        for (;;) {
            if (have == bytes.size()) {
                // The file may have grown since it was measured: go on in steps until its end.
                std::uint8_t probe[65536];
                const ssize_t got = ::read(file.get(), probe, sizeof probe);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) return {};
                if (got == 0) break;
                bytes.insert(bytes.end(), probe, probe + got);
                have = bytes.size();
                continue;
            }
            const ssize_t got = ::read(file.get(), bytes.data() + have, bytes.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return {};
            if (got == 0) {
                bytes.resize(have);  // the file shrank meanwhile
                break;
            }
            have += static_cast<std::size_t>(got);
        }
        return ByteSet(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
}

bool WriteFileBytes(const Text& path, const ByteSet& bytes) {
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

    if (!WriteAll(file.get(), bytes.data(), bytes.size())) return false;
    if (replacing && ::fchmod(file.get(), old.st_mode & 07777) != 0) return false;
    // The bytes reach the disk before the name points at them, so a crash leaves the old file or the new one.
    if (::fsync(file.get()) != 0) return false;
    if (!file.Close()) return false;
    if (!temp.RenameTo(target)) return false;

    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) ::fsync(folder.get());
    return true;
}

}  // namespace platform
