/*
 * Joins the payment's fields into one text and returns its keyed hash as 64 lower-case hex digits.
 */
#include "server/game/PaymentSignature.h"

#include <sodium.h>

namespace lumba::server {

std::string paymentSignature(const std::string& secret, int64_t uid, int goodId, int64_t number,
                             const std::string& txn) {
    // The separators keep neighbouring numbers apart: uid 1 with good 23 differs from uid 12 with
    // good 3. The free text txn comes last.
    const std::string message = "PayConfirm|" + std::to_string(uid) + "|" + std::to_string(goodId) +
                                "|" + std::to_string(number) + "|" + txn;
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(secret.data()),
                                secret.size());
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&st, mac);
    char hex[sizeof mac * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
    return hex;
}

}  // namespace lumba::server
