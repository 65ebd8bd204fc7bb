#pragma once
// After a registration: when the new account could not be saved on the device
// (SecretStore::lastError), the player is told under "温馨提示" that the next
// start cannot log in by itself, and why. Main thread.

namespace AccountSaveNotice {

/// Shows the notice when the last save of the account failed; nothing otherwise.
void showIfNotSaved();

}  // namespace AccountSaveNotice
