/*
 * Reads an artwork file built into Qt's resource system under ":/artwork/" and copies its bytes
 * into a ByteSet.
 */
#include "platform/resources.h"

#include <QFile>

#include "platform/qt/component_record.h"

namespace platform {

ByteSet ReadResource(const Text& name) {
    QFile file(":/artwork/" + detail::ToQString(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return ByteSet(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace platform
