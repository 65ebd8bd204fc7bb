#pragma once
// Every key the game keeps in the device's key-value store, with the default
// a reader uses when the key is absent.
//
// "isOff" means sound ON when true (the name says the opposite): the audio
// reads it with the default false, the settings screen with true.

namespace StorageKeys {

inline constexpr const char* kUser = "user";            ///< string, "": account name
inline constexpr const char* kPassword = "password";    ///< string, "": account password
inline constexpr const char* kUid = "uid";              ///< int, 0: account id
inline constexpr const char* kIsOff = "isOff";          ///< bool: sound on
inline constexpr const char* kIsOneyici = "isOneyici";  ///< int, 0: 1 after the first launch
inline constexpr const char* kXsyd = "xsyd";            ///< int, 0: see kXsydDone
inline constexpr const char* kLoad = "load";  ///< bool: set at start-up, cleared by the menu

/// "xsyd" once the tutorial was finished or skipped. Builds without the
/// tutorial wrote 1 on the first visit of the main-menu loading screen; any
/// value below this one still leads to the tutorial, so such an install
/// sees it once.
inline constexpr int kXsydDone = 2;

inline constexpr bool kIsOffDefaultForAudio = false;
inline constexpr bool kIsOffDefaultForSettings = true;

}  // namespace StorageKeys
