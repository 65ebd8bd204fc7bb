#pragma once
// What each successful server reply does to the profile, the records and
// GameGlobal's lists, and the notifications it posts. Main thread only.
//
// Rules shared by every reply: an absent key reads as 0 or "", an absent
// array as empty; an update addressed to a list entry (by position or id)
// that does not exist is skipped and the rest of the reply still applies.

#include <string>

#include "engine/services/Json.h"

namespace NetReplies {

/// Applies the `data` of a successful reply (ret 0) with this tag. Tags
/// without an entry do nothing. (AutoRegister and Register are HttpNet's.)
void apply(const std::string& tag, const eng::Json::Value& data);

/// A login made to renew an expired session: only the session, balances,
/// meat and countdowns are taken (the lists of the first login stay), and
/// undelivered payments are asked for. Posts "changetoplayer".
void applyRenewedSession(const eng::Json::Value& data);

/// The price of a shop entry: for good 3 a decimal text is read as a number
/// of units and turned into hundredths ("6.5" -> 650); otherwise an integer.
int priceOf(int goodId, const eng::Json::Value& price);

}  // namespace NetReplies
