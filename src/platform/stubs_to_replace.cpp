// Temporary stand-ins, replaced as the real services land.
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
// Keeps the last min(n, size) bytes. "abcdef" with n = 3 starts at 6 - 3 = 3 and gives "def"; any
// n of 6 or more returns the whole text.
Text RightText(const Text& t, long long n) { return n <= 0 ? Text() : t.substr(t.size() - std::min<std::size_t>(t.size(), n)); }
// The 1-based start is shifted by one for substr, which cuts count off at the end. For example,
// "abcdef", 2, 3 gives "bcd" and "abcdef", 5, 10 gives "ef".
Text MidText(const Text& t, long long s, long long c) { return (s < 1 || c <= 0 || s > (long long)t.size()) ? Text() : t.substr(s - 1, c); }
// The text comes back as it was; the subtext, replacement, range and case flag are not read.
Text ReplaceSubtext(const Text& t, const Text&, const Text&, long long, long long, bool) { return t; }
Text FormatAsText(long long v) { return std::to_string(v); }
ByteSet TextToBytes(const Text& t) { return ByteSet::FromString(t); }
// Any n below 1, negative included, gives the empty text; otherwise the result is n spaces.
Text MakeBlankText(long long n) { return n < 1 ? Text() : Text(n, ' '); }
namespace { Text g_run; }
// An empty g_run means no folder has been set, so the executable's folder from QCoreApplication is
// returned as UTF-8. After SetRunDirectory stores a non-empty folder, that folder wins.
Text GetRunDirectory() { return g_run.empty() ? QCoreApplication::applicationDirPath().toStdString() : g_run; }
void SetRunDirectory(const Text& f) { g_run = f; }
// Each file and ini call returns empty or false without touching the disk. FindFile therefore
// never yields a name, and CloseFind has no search to end.
ByteSet ReadFileBytes(const Text&) { return {}; }
bool WriteFileBytes(const Text&, const ByteSet&) { return false; }
bool FileExists(const Text&) { return false; }
Text FindFile(const Text&) { return {}; }
void CloseFind() {}
Text ReadIniText(const Text&, const Text&, const Text&) { return {}; }
bool WriteIniText(const Text&, const Text&, const Text&, const Text&) { return false; }
// InitSound and PlayMusic report false, and the remaining sound calls return without doing
// anything.
bool InitSound() { return false; }
void ShutdownSound() {}
void PlayMp3(const Text&, int) {}
void PauseMp3() {}
bool PlayMusic(const Text&, bool) { return false; }
void StopAllSound() {}
// A QWidget child of the container is placed at the design rectangle with the design's visibility.
// GiveToParent passes its ownership to the parent widget.
Canvas CreateCanvas(const Component& container, const CanvasDesign& d) {
    return Canvas(detail::AddComponent(container, [d](QWidget* p) -> QWidget* {
        auto w = std::make_unique<QWidget>(p); w->setGeometry(d.place.left, d.place.top, d.place.width, d.place.height);
        w->setVisible(d.visible); return detail::GiveToParent(std::move(w)); }));
}
// Canvas picture calls keep no picture: getters return an empty ByteSet and LoadPicture returns
// handle 0.
void SetCanvasPicture(const Canvas&, const ByteSet&) {}
ByteSet GetCanvasPicture(const Canvas&) { return {}; }
ByteSet CaptureCanvasImage(const Canvas&) { return {}; }
PictureHandle LoadPicture(const ByteSet&) { return 0; }
void FreePicture(PictureHandle) {}
void DrawPicture(const Canvas&, PictureHandle, int, int, std::optional<int>, std::optional<int>) {}
void CopyCanvasArea(const Canvas&, int, int, int, int, const Canvas&, int, int) {}
// Built like a canvas widget but hidden at once; the design's visibility is not consulted.
SpriteTemplate CreateSpriteTemplate(const Component& container, const SpriteTemplateDesign& d) {
    return SpriteTemplate(detail::AddComponent(container, [d](QWidget* p) -> QWidget* {
        auto w = std::make_unique<QWidget>(p); w->setGeometry(d.place.left, d.place.top, d.place.width, d.place.height);
        w->hide(); return detail::GiveToParent(std::move(w)); }));
}
void SetTemplateZoom(const SpriteTemplate&, int) {}
void SetTemplatePicture(const SpriteTemplate&, const ByteSet&) {}
int GetTemplateZoom(const SpriteTemplate&) { return 0; }
ByteSet GetTemplatePicture(const SpriteTemplate&) { return {}; }
// Placed and shown from the design rectangle and visibility, like a canvas.
AnimationBox CreateAnimationBox(const Component& container, const AnimationBoxDesign& d) {
    return AnimationBox(detail::AddComponent(container, [d](QWidget* p) -> QWidget* {
        auto w = std::make_unique<QWidget>(p); w->setGeometry(d.place.left, d.place.top, d.place.width, d.place.height);
        w->setVisible(d.visible); return detail::GiveToParent(std::move(w)); }));
}
// Every sprite gets id 0, and the state queries return no state and an empty list.
int CreateSpriteObject(const AnimationBox&, const SpriteTemplate&, double, double) { return 0; }
void DestroySpriteObjects(const AnimationBox&, int) {}
void SetSpriteAngle(const AnimationBox&, int, int) {}
void MoveSpriteForward(const AnimationBox&, int, double) {}
std::optional<SpriteState> GetSpriteState(const AnimationBox&, int) { return {}; }
std::vector<SpriteState> GetSpriteStates(const AnimationBox&) { return {}; }
}  // namespace platform
