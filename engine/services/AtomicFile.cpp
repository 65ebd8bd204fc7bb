/*
 * Replaces a file by filling a temporary sibling and renaming it over the target, and reads whole
 * files back. Keeping the temporary file in the target's folder keeps both names on one file
 * system, which rename needs. The order is fixed: data reaches the disk before the rename, and the
 * folder is synced after it.
 */
#include "engine/services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace eng {

namespace {

std::string folderOf(const std::string& path) {
    // "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error,
                         unsigned mode) {
    const std::string tmp = path + ".tmp";
    // Keeps just the read, write and execute bits.
    const mode_t bits = static_cast<mode_t>(mode) & 0777;
    // O_NOFOLLOW: a planted link at the temporary name is not followed.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, bits);
    if (fd < 0) return fail(error, "cannot create " + tmp);
    // A leftover temporary file keeps its old mode through O_CREAT: set it
    // before anything is written.
    if (::fchmod(fd, bits) != 0) {
        // The message is built before close and unlink, since either may change errno.
        fail(error, "cannot set the mode of " + tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // write may accept only part of the data, so each pass continues from `done`; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(error, "cannot write " + tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Without this sync, a crash could leave the new name pointing at data that never reached the
    // disk.
    if (::fsync(fd) != 0) {
        fail(error, "cannot sync " + tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return fail(error, "cannot close " + tmp);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        fail(error, "cannot rename " + tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure to open or sync the folder is not reported, because the new file is already in place
    // by then.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    // Assigned last, so `out` keeps its old value when the function returns false.
    out = ss.str();
    return true;
}

}  // namespace eng
