#pragma once
// The two per-install values of the desktop game, each created once and kept
// in the data folder with mode 0600, never logged:
//   "device-id"       the device id sent with Login (16 random bytes, hex);
//   "payment-secret"  the secret the payment sandbox signs its confirmations
//                     with, shared with the embedded server (32 random bytes, hex).

#include <optional>
#include <string>

namespace desktop {

inline constexpr const char* kDeviceIdFile = "device-id";
inline constexpr const char* kPaymentSecretFile = "payment-secret";

/// `dataDir` is the player's data folder (with or without a trailing '/').
/// Empty with `error` set when the value cannot be stored.
std::optional<std::string> loadOrCreateDeviceId(const std::string& dataDir, std::string& error);
std::optional<std::string> loadOrCreatePaymentSecret(const std::string& dataDir,
                                                     std::string& error);

}  // namespace desktop
