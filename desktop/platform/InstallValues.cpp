/*
 * Supplies the two install values by giving the owner-only file helper a path, a length check and
 * a random generator.
 */
#include "desktop/platform/InstallValues.h"

#include "desktop/platform/OwnerOnlyFile.h"

namespace desktop {
namespace {

// Changing either size makes the files already on disk fail the length check, so they would be
// replaced with new values.
constexpr size_t kDeviceIdBytes = 16;
constexpr size_t kSecretBytes = 32;

std::string inFolder(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::optional<std::string> hexValue(const std::string& path, size_t bytes, std::string& error) {
    // Each byte takes two hex digits, so 16 bytes are checked as 32 characters and 32 bytes as 64.
    return loadOrCreateOwnerOnlyValue(
        path, [bytes](const std::string& v) { return isHexOfLength(v, bytes * 2); },
        [bytes] { return randomHex(bytes); }, error);
}

}  // namespace

std::optional<std::string> loadOrCreateDeviceId(const std::string& dataDir, std::string& error) {
    return hexValue(inFolder(dataDir, kDeviceIdFile), kDeviceIdBytes, error);
}

std::optional<std::string> loadOrCreatePaymentSecret(const std::string& dataDir,
                                                     std::string& error) {
    return hexValue(inFolder(dataDir, kPaymentSecretFile), kSecretBytes, error);
}

}  // namespace desktop
