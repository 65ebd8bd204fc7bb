#pragma once
// Crash-safe whole-file replacement for small files (settings, saves).
//
// `writeFileAtomically(path, bytes)`: writes "<path>.tmp", fsyncs it, renames
// it over `path` and fsyncs the folder. After a crash at any moment the file
// is either the old complete one or the new complete one. Returns false (and
// sets `error`) on any failure; the old file is then untouched.

#include <string>

namespace eng {

/// `mode`: the permission bits of the new file, set on the temporary file
/// before its first byte is written (0600 for secrets); the umask may narrow
/// them further. A full disk is reported as such in `error`.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error,
                         unsigned mode = 0644);
/// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace eng
