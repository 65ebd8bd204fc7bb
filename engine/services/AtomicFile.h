#pragma once
// Crash-safe whole-file replacement for small files (settings, saves).
//
// `writeFileAtomically(path, bytes)`: writes "<path>.tmp", fsyncs it, renames
// it over `path` and fsyncs the folder. After a crash at any moment the file
// is either the old complete one or the new complete one. Returns false (and
// sets `error`) on any failure; the old file is then untouched.

#include <string>

namespace eng {

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error);
/// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace eng
