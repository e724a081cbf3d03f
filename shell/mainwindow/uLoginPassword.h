#pragma once
// The saved login password: sealed with AES-256-GCM under a key kept in a per-user file (0600),
// so the settings file never holds it in the clear. A value without our prefix is a plain password
// written by an older version and reads as it stands.
#include <string>

namespace kwo {

inline constexpr const char* kSealedPrefix = "gcm1:";

// $KWO_LOGIN_KEY_FILE, else $XDG_CONFIG_HOME/kwo/login.key (the home folder's .config when unset,
// the home from the user database when HOME is unset too). Empty when the user has no home: the
// key never goes to a shared folder. The key's folder is made private (0700) and must be the
// user's; a key file that is a link, another's, or open to others is not used.
std::string DefaultLoginKeyFile();

// "gcm1:" + Base64(nonce 12 | cipher text | tag 16); the key file is made when missing. Empty when
// the key cannot be had or the cipher fails (nothing is then saved rather than the plain text).
std::string SealPassword(const std::string& plain, const std::string& keyFile);
// The plain password; a value without the prefix as it stands; "" when a sealed value does not
// open (another user's key, tampering).
std::string UnsealPassword(const std::string& stored, const std::string& keyFile);

} // namespace kwo
