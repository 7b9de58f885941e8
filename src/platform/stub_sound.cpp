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
bool InitSound() { return false; }
void ShutdownSound() {}
void PlayMp3(const Text&, int) {}
void PauseMp3() {}
bool PlayMusic(const Text&, bool) { return false; }
void StopAllSound() {}

}  // namespace platform
