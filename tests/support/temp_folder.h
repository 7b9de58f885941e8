#pragma once
// A temporary folder that is removed with everything in it when the test ends.
#include <QTemporaryDir>
#include <string>

#include "platform/bytes.h"

class TempFolder {
  public:
    TempFolder() { dir_.setAutoRemove(true); }
    // The folder's path, without a trailing "/".
    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }
    // Writes a file in the folder (sub-folders are created) and gives its path.
    std::string write(const std::string& name, const platform::ByteSet& bytes) const;
    std::string write(const std::string& name, const std::string& bytes) const;
    platform::ByteSet read(const std::string& name) const;

  private:
    QTemporaryDir dir_;
};
