// Temporary stand-in, replaced when the real service lands.
#include <QCoreApplication>
#include <QWidget>

#include "platform/animation_box.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/qt/component_record.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace platform {
std::size_t TextLength(const Text& t) { return t.size(); }
// Takes the last min(n, size) bytes. For "abcdef" and n = 3 the substring starts at 6 - 3 = 3 and
// gives "def"; n = 10 gives the whole text.
Text RightText(const Text& t, long long n) { return n <= 0 ? Text() : t.substr(t.size() - std::min<std::size_t>(t.size(), n)); }
// Start is 1-based and substr clips count at the end. "abcdef", 5, 10 gives "ef"; start 7 lies
// past the end and gives the empty text.
Text MidText(const Text& t, long long s, long long c) { return (s < 1 || c <= 0 || s > (long long)t.size()) ? Text() : t.substr(s - 1, c); }
// Returns the text unchanged and reads none of the other arguments.
Text ReplaceSubtext(const Text& t, const Text&, const Text&, long long, long long, bool) { return t; }
Text FormatAsText(long long v) { return std::to_string(v); }
ByteSet TextToBytes(const Text& t) { return ByteSet::FromString(t); }
Text MakeBlankText(long long n) { return n < 1 ? Text() : Text(n, ' '); }
namespace { Text g_run; }
// When no folder is stored, this falls back to the executable's folder as Qt reports it, converted
// to UTF-8. Setting an empty text therefore brings back that default.
Text GetRunDirectory() { return g_run.empty() ? QCoreApplication::applicationDirPath().toStdString() : g_run; }
void SetRunDirectory(const Text& f) { g_run = f; }
// File and settings calls read and write nothing: reads return empty, and writes and FileExists
// return false.
ByteSet ReadFileBytes(const Text&) { return {}; }
bool WriteFileBytes(const Text&, const ByteSet&) { return false; }
bool FileExists(const Text&) { return false; }
Text FindFile(const Text&) { return {}; }
void CloseFind() {}
Text ReadIniText(const Text&, const Text&, const Text&) { return {}; }
bool WriteIniText(const Text&, const Text&, const Text&, const Text&) { return false; }

}  // namespace platform
