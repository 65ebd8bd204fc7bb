/*
 * Keeps a short text value in a file, making it on first use. loadOrCreateOwnerOnlyValue() returns
 * a stored value that passes the caller's check; otherwise it makes one, checks it the same way
 * and writes it through a temporary file that is renamed into place. Callers get a new value only
 * after it has been written.
 */
#include "desktop/platform/OwnerOnlyFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"

namespace desktop {
namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

std::string errnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Trailing line ends are stripped because the value is stored with a newline, which would fail an
// exact length check. False means the file could not be opened, which the caller treats like a
// missing one.
bool readAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return true;
}

bool writeOwnerOnly(const std::string& path, const std::string& bytes, std::string& error) {
    // The temporary file sits in the same folder as the target, since rename replaces a file
    // atomically only within one file system.
    const std::string tmp = path + ".tmp";
    const int fd =
        ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly);
    if (fd < 0) {
        error = errnoText("cannot create", tmp);
        return false;
    }
    // An older temporary file keeps its mode through O_CREAT: narrow it first.
    bool ok = ::fchmod(fd, kOwnerOnly) == 0;
    size_t done = 0;
    // write may take only part of the data: if 40 of 65 bytes go out, the next pass sends the
    // remaining 25. An interrupted call is retried, and a result of 0 counts as failure.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // Synced before the rename, so that after a crash the final name does not point at data that
    // was never stored.
    ok = ok && ::fsync(fd) == 0;
    if (!ok) error = errnoText("cannot write", tmp);
    ::close(fd);
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = errnoText("cannot replace", path);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. "data/device-id" gives "data/" and a
    // bare name gives ".". A failure here is ignored, as the file is already in place.
    const std::string::size_type slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace

std::string randomHex(size_t count) {
    if (sodium_init() < 0) return {};
    std::vector<unsigned char> bytes(count);
    randombytes_buf(bytes.data(), bytes.size());
    // sodium_bin2hex also writes a terminating NUL, hence the extra character that pop_back
    // removes: 16 bytes need 33 characters and return 32.
    std::string hex(count * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    hex.pop_back();
    sodium_memzero(bytes.data(), bytes.size());
    return hex;
}

bool isHexOfLength(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<std::string> loadOrCreateOwnerOnlyValue(
    const std::string& path, const std::function<bool(const std::string&)>& isValid,
    const std::function<std::string()>& make, std::string& error) {
    std::string value;
    if (readAll(path, value)) {
        if (isValid(value)) {
            struct stat st {};
            // 0077 covers the group and other bits, so a file with mode 0644 is narrowed. If that
            // fails, the value is still used and a warning is logged.
            if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0077) != 0 &&
                ::chmod(path.c_str(), kOwnerOnly) != 0) {
                eng::logWarning("%s", errnoText("cannot restrict", path).c_str());
            }
            return value;
        }
        eng::logWarning("%s is malformed; a new value replaces it", path.c_str());
    }
    value = make();
    // An empty string is how randomHex() reports that libsodium could not start.
    if (value.empty() || !isValid(value)) {
        error = "no random value could be made for " + path;
        return std::nullopt;
    }
    if (!writeOwnerOnly(path, value + "\n", error)) return std::nullopt;
    return value;
}

}  // namespace desktop
