#pragma once
// Senders used by the purchase flow. Each reads uid and skey from the profile
// and sends one request; safe to run on a request worker (RequestWorker.h).

/// Diamonds bought through the platform: good id 20 to 23, or 0.
void sendBuyCoin(int good_id);
/// A bought bucket (good 3).
void sendBuyGoosShuiTong();
/// A bought gift pack.
void sendBuyGoosLibao();
/// A bucket whose delivery the heartbeat reports as pending.
void sendBuyGoosShuiTong1();
/// A gift pack whose delivery the heartbeat reports as pending.
void sendBuyGoosLibao1();
/// Diamonds of a payment the heartbeat or login reports as not yet delivered.
void sendBuyCoin1();
