#pragma once
// The signature of a PayConfirm request: hex HMAC-SHA-256 under the shared payment secret of
// "PayConfirm|uid|good_id|number|txn". The payment sandbox computes it with this function too.
#include <cstdint>
#include <string>

namespace lumba::server {
std::string paymentSignature(const std::string& secret, int64_t uid, int goodId, int64_t number,
                             const std::string& txn);
}  // namespace lumba::server
