#pragma once
// Small per-install values kept in the player's data folder that only the
// owner may read (file mode 0600): the device id and the payment sandbox's
// secret. Their contents are never logged.

#include <functional>
#include <optional>
#include <string>

namespace desktop {

/// `count` random bytes from the system's CSPRNG as lower-case hex (2 * count characters).
std::string randomHex(size_t count);

/// Whether `text` is exactly `length` lower-case hex digits.
bool isHexOfLength(const std::string& text, size_t length);

/// The value stored in `path` when it exists and `isValid` accepts it (its
/// mode is narrowed to 0600 when it was wider); otherwise a new value from
/// `make`, written to `path` with mode 0600 (atomically: a crash leaves the
/// old file or the new one). Empty with `error` set when the file cannot be
/// written.
std::optional<std::string> loadOrCreateOwnerOnlyValue(
    const std::string& path, const std::function<bool(const std::string&)>& isValid,
    const std::function<std::string()>& make, std::string& error);

}  // namespace desktop
