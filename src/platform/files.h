#pragma once
// Files and folders. Paths use "/" as the separator.
#include <span>

#include "platform/byte_buffer.h"
#include "platform/bytes.h"
#include "platform/text.h"

namespace platform {

// The folder of the executable, without a trailing "/" (Config.ini and music/ lie there).
Text GetRunDirectory();
// Points GetRunDirectory at another folder (tests).
void SetRunDirectory(const Text& folder);

// The whole file; empty on any error.
ByteSet ReadFileBytes(const Text& path);
// Appends the whole file to the buffer, which grows once by the file's size; true when it was read. On any
// error the buffer is as it was. Throws std::bad_alloc when the room for the file cannot be had.
bool AppendFileBytes(const Text& path, ByteBuffer& buffer);
// Writes the whole file through a temporary file beside it that is renamed over the target once it is
// complete on the disk, so a failed or interrupted write never destroys an older file; a killed write leaves
// no file behind (or, where the file system cannot create a file without a name, one that the next write to
// the same target removes). False when the path is empty or on any error.
bool WriteFileBytes(const Text& path, const ByteSet& bytes);
// The same for a file made of pieces, written one after another in their order.
bool WriteFileBytes(const Text& path, std::span<const ByteSet> pieces);
// True when a file or folder matches the path (wildcards are searched); false for the empty text.
bool FileExists(const Text& path);

// Starts a search with a pattern ("folder/*.JPG"), or goes on with the open search when the pattern is empty.
// Gives the bare name of the next file that matches (folders skipped, hidden files included, letters compared
// without regard to case, "*.*" matching every name), in the file system's order; the empty text when no
// further file matches, the search being closed then.
Text FindFile(const Text& pattern);
// Closes the open search, if any.
void CloseFind();

}  // namespace platform
