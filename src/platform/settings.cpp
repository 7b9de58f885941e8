// Private-profile settings files. The file is read and written as bytes: lines that the operation does not
// change stay exactly as they were. Section and key names compare without regard to ASCII case. Texts are
// GB18030 on disk (a UTF-8 file that starts with the UTF-8 mark stays UTF-8) and UTF-8 in memory.
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/qt/gb18030.h"

namespace platform {
namespace {

// The longest value that a read gives; a longer one is cut there.
constexpr std::size_t kMaxValueBytes = 10239;
// A settings file larger than this is not a settings file: it reads as empty and is not rewritten.
constexpr long long kMaxFileBytes = 64LL << 20;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

std::string_view SkipLeadingControl(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 0x20) ++i;
    return text.substr(i);
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    return TrimRight(text);
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// A UTF-8 text cut to at most `limit` bytes without splitting a character.
std::string CutAtCharacter(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
    text.resize(cut);
    return text;
}

// One line of the file: its content [start, end) and its line break [end, next).
struct Line {
    std::size_t start;
    std::size_t end;
    std::size_t next;
};

enum class LineKind { Blank, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string name;   // section or key name
    std::string value;  // key value, blanks around it removed
};

ParsedLine Parse(std::string_view text) {
    ParsedLine parsed;
    text = Trim(text);
    if (text.empty()) {
        parsed.kind = LineKind::Blank;
        return parsed;
    }
    if (text.front() == '[') {
        const auto close = text.rfind(']');
        if (close != std::string_view::npos) {
            parsed.kind = LineKind::Section;
            parsed.name = std::string(text.substr(1, close - 1));
            return parsed;
        }
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = std::string(TrimRight(text.substr(0, equals)));
    parsed.value = std::string(Trim(text.substr(equals + 1)));
    return parsed;
}

class IniFile {
  public:
    explicit IniFile(std::string bytes) : bytes_(std::move(bytes)) {
        if (std::string_view(bytes_).starts_with(kUtf8Mark)) {
            utf8_ = true;
            bodyStart_ = kUtf8Mark.size();
        }
        SplitLines();
    }

    const std::string& bytes() const { return bytes_; }
    const std::vector<Line>& lines() const { return lines_; }

    std::string_view Raw(const Line& line) const {
        return std::string_view(bytes_).substr(line.start, line.end - line.start);
    }
    ParsedLine ParseLine(const Line& line) const { return Parse(Decode(Raw(line))); }

    std::string Decode(std::string_view raw) const {
        return utf8_ ? std::string(raw) : detail::FromGb18030(raw);
    }
    std::string Encode(std::string_view text) const {
        return utf8_ ? std::string(text) : detail::ToGb18030(text);
    }

    // The line break this file uses: that of its first line, or CR LF.
    std::string LineBreak() const {
        for (const Line& line : lines_) {
            if (line.next > line.end) return bytes_.substr(line.end, line.next - line.end);
        }
        return "\r\n";
    }

  private:
    void SplitLines() {
        std::size_t start = bodyStart_;
        while (start < bytes_.size()) {
            std::size_t end = start;
            while (end < bytes_.size() && bytes_[end] != '\n' && bytes_[end] != '\r') ++end;
            std::size_t next = end;
            if (next < bytes_.size()) {
                next +=
                    (bytes_[next] == '\r' && next + 1 < bytes_.size() && bytes_[next + 1] == '\n') ? 2 : 1;
            }
            lines_.push_back({start, end, next});
            start = next;
        }
    }

    std::string bytes_;
    bool utf8_ = false;
    std::size_t bodyStart_ = 0;
    std::vector<Line> lines_;
};

// Where a key of a section lies: the first section of that name, its end (the index of the first line after
// it) and the first line of the key inside it.
struct Place {
    std::optional<std::size_t> section;
    std::size_t sectionEnd = 0;
    std::optional<std::size_t> lastFilled;  // the last line of the section that is not blank
    std::optional<std::size_t> key;
    std::string value;
};

Place Locate(const IniFile& file, std::string_view section, std::string_view key) {
    Place place;
    const auto& lines = file.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = file.ParseLine(lines[i]);
        if (parsed.kind == LineKind::Section) {
            if (place.section) {
                place.sectionEnd = i;
                return place;
            }
            if (SameName(parsed.name, section)) {
                place.section = i;
                place.lastFilled = i;
            }
            continue;
        }
        if (!place.section) continue;
        if (parsed.kind != LineKind::Blank) place.lastFilled = i;
        if (!place.key && parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
            place.key = i;
            place.value = parsed.value;
        }
    }
    place.sectionEnd = lines.size();
    return place;
}

// An advisory lock on a lock file beside the settings file, held for one read-change-write, so that two
// running copies of the program never write back a file that misses the other's change. The lock file stays
// (removing it would let a third copy lock a new file while the second still holds the old one). When the
// lock file cannot be made (a read-only folder) or another copy holds the lock for very long, the update goes
// on without it: a settings write must never freeze the program.
class UpdateLock {
  public:
    explicit UpdateLock(const std::string& settingsPath) {
        fd_ = ::open((settingsPath + ".lock").c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC,
                     0666);
        if (fd_ < 0) return;
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return;
        auto pause = std::chrono::microseconds(200);
        const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) return;
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(20000));
        }
    }
    ~UpdateLock() {
        // Closing the descriptor releases the lock.
        if (fd_ >= 0) ::close(fd_);
    }
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

  private:
    static constexpr auto kLongestWait = std::chrono::seconds(10);
    int fd_ = -1;
};

// The file's bytes; empty when there is no file; nullopt when something is there that cannot be read as a
// settings file: a folder, a device, a FIFO, a symbolic link loop, a file too large to be a settings file.
std::optional<std::string> LoadFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::string();
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxFileBytes) return std::nullopt;
    const ByteSet bytes = ReadFileBytes(path);
    if (bytes.empty() && info.st_size > 0) return std::nullopt;
    if (bytes.size() > static_cast<std::size_t>(kMaxFileBytes)) return std::nullopt;
    return std::string(bytes.chars());
}

// A value in quotes reads without them, as private-profile readers give it.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The part of a value that stays on its line: a line break would start another line, which could hold another
// key or section, so the value ends before it.
std::string_view OneLine(std::string_view value) {
    const auto stop = value.find_first_of(std::string_view("\r\n\0", 3));
    return stop == std::string_view::npos ? value : value.substr(0, stop);
}

bool IsSafeName(std::string_view name, bool isKey) {
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    if (isKey && (name.find('=') != std::string_view::npos || name.front() == '[')) return false;
    return true;
}

}  // namespace

Text ReadIniText(const Text& path, const Text& section, const Text& key) {
    const std::string_view p = SkipLeadingControl(path);
    const std::string_view s = TrimRight(SkipLeadingControl(section));
    const std::string_view k = TrimRight(SkipLeadingControl(key));
    if (p.empty() || s.empty() || k.empty()) return {};

    const std::optional<std::string> bytes = LoadFile(std::string(p));
    if (!bytes || bytes->empty()) return {};
    const IniFile file(*bytes);
    const Place place = Locate(file, s, k);
    if (!place.key) return {};
    return CutAtCharacter(std::string(Unquote(place.value)), kMaxValueBytes);
}

bool WriteIniText(const Text& path, const Text& section, const Text& key, const Text& value) {
    const std::string p(SkipLeadingControl(path));
    const std::string_view s = TrimRight(SkipLeadingControl(section));
    const std::string_view k = TrimRight(SkipLeadingControl(key));
    if (p.empty() || s.empty() || k.empty()) return false;
    if (!IsSafeName(s, false) || !IsSafeName(k, true)) return false;
    const std::string_view v = OneLine(value);

    const UpdateLock lock(p);
    std::optional<std::string> bytes = LoadFile(p);
    if (!bytes) return false;
    const IniFile file(std::move(*bytes));
    const std::string& old = file.bytes();
    const std::string lineBreak = file.LineBreak();
    const Place place = Locate(file, s, k);
    const auto& lines = file.lines();

    std::string updated;
    if (place.key) {
        // Same key line: its name and the "=" stay as they are, the value after it is replaced.
        const Line& line = lines[*place.key];
        const std::size_t equals = old.find('=', line.start);
        updated = old.substr(0, equals + 1) + file.Encode(v) + old.substr(line.end);
    } else if (place.section) {
        // A new key line after the last filled line of the section.
        const Line& after = lines[*place.lastFilled];
        std::string insert = file.Encode(k) + "=" + file.Encode(v) + lineBreak;
        if (after.next == after.end) insert = lineBreak + insert;
        updated = old.substr(0, after.next) + insert + old.substr(after.next);
    } else {
        // A new section at the end of the file.
        updated = old;
        if (!updated.empty() && updated.back() != '\n' && updated.back() != '\r') updated += lineBreak;
        updated += "[" + file.Encode(s) + "]" + lineBreak + file.Encode(k) + "=" + file.Encode(v) + lineBreak;
    }
    return WriteFileBytes(p, ByteSet::FromString(updated));
}

}  // namespace platform
