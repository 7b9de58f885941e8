/*
 * Converts text between UTF-8 and GB18030 with Qt's codecs, passing through a QString each way.
 * Every call builds its own stateless converter, so calls share nothing.
 */
#include "platform/qt/gb18030.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace platform::detail {

std::string ToGb18030(std::string_view utf8) {
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QByteArray bytes = encoder.encode(text);
    // The length is passed explicitly, so any zero bytes in the encoded text are kept.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string FromGb18030(std::string_view bytes) {
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return text.toStdString();
}

}  // namespace platform::detail
