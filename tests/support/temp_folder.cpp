/*
 * Writes and reads files named relative to the folder, each name turned into a full path by
 * file(); the string overload of write converts its text and forwards it to the byte overload.
 */
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::string TempFolder::write(const std::string& name, const platform::ByteSet& bytes) const {
    const QString target = QString::fromStdString(file(name));
    QDir().mkpath(QFileInfo(target).path());
    QFile out(target);
    // If the file cannot be opened, nothing is written but the path is still returned.
    if (out.open(QIODevice::WriteOnly)) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    return file(name);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const {
    return write(name, platform::ByteSet::FromString(bytes));
}

platform::ByteSet TempFolder::read(const std::string& name) const {
    QFile in(QString::fromStdString(file(name)));
    // A missing or unreadable file gives an empty byte set.
    if (!in.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = in.readAll();
    return platform::ByteSet(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}
