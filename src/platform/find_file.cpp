// The file search: names in a folder that match a wildcard pattern, in the order the file system gives them.
#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "platform/files.h"
#include "platform/qt/wildcard.h"

namespace platform {
namespace {

// Lets the unique_ptr close the directory stream on reset or destruction, so every early return
// releases it.
struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

struct SplitPattern {
    Text folder;
    Text name;
};

SplitPattern Split(const Text& pattern) {
    const auto slash = pattern.rfind('/');
    if (slash == Text::npos) return {".", pattern};
    return {slash == 0 ? Text("/") : pattern.substr(0, slash), pattern.substr(slash + 1)};
}

// d_type usually answers without a system call; links and entries of unknown type go through stat,
// which follows links, so a link to a folder counts as a folder and a failed stat counts as not
// one.
bool IsFolder(const Text& folder, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat info {};
    const Text path = folder + "/" + entry.d_name;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Skips only "." and ".."; other names starting with a dot still match.
bool IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The next entry of the directory whose name matches; folders are skipped when filesOnly is set.
std::optional<Text> NextMatch(DIR* directory, const SplitPattern& pattern, bool filesOnly) {
    if (pattern.name.empty()) return std::nullopt;
    while (const dirent* entry = ::readdir(directory)) {
        if (IsDotEntry(entry->d_name)) continue;
        if (!detail::MatchesWildcard(pattern.name, entry->d_name)) continue;
        if (filesOnly && IsFolder(pattern.folder, *entry)) continue;
        return Text(entry->d_name);
    }
    return std::nullopt;
}

struct Search {
    Directory directory;
    SplitPattern pattern;
};

// The single search shared by FindFile and CloseFind; resetting it closes the directory.
std::optional<Search> g_search;

}  // namespace

// A non-empty pattern drops any open search first, so when opendir fails no search stays open and
// later empty-pattern calls return empty text.
Text FindFile(const Text& pattern) {
    if (!pattern.empty()) {
        g_search.reset();
        SplitPattern split = Split(pattern);
        Directory directory(::opendir(split.folder.c_str()));
        if (!directory) return {};
        g_search = Search{std::move(directory), std::move(split)};
    }
    if (!g_search) return {};
    std::optional<Text> name = NextMatch(g_search->directory.get(), g_search->pattern, true);
    if (!name) {
        g_search.reset();
        return {};
    }
    return *name;
}

void CloseFind() {
    g_search.reset();
}

// Without wildcards lstat is used, so a link counts even when its target is missing; with
// wildcards, folders count too.
bool FileExists(const Text& path) {
    if (path.empty()) return false;
    const SplitPattern split = Split(path);
    if (!detail::HasWildcard(split.name)) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0;
    }
    Directory directory(::opendir(split.folder.c_str()));
    return directory && NextMatch(directory.get(), split, false).has_value();
}

}  // namespace platform
