#pragma once
// The lumba-server config file: the command line's settings, one a line, for an installed server.
//
//   # a comment (a line whose first non-blank character is '#'); blank lines are ignored
//   listen = 0.0.0.0:8080
//   db = sqlite:/var/lib/lumba/lumba.db
//   allow-platform-login = yes          # a switch: yes|no, true|false, on|off, 1|0
//   payment-secret-file = /run/credentials/lumba-server.service/payment-secret
//
// A name is an option of the command line without its leading "--" (not "config" or "help");
// the value is the rest of the line after '=', blanks around it removed (no quoting, no
// comments after a value: a secret or a path may hold '#'). The command line wins over the
// file: its options come after the file's. Errors name the file and the line and never repeat
// a value, which may be a secret.
#include <string>
#include <vector>

namespace lumba::server {

/// Where an installed server looks for its config file when --config is not given.
inline constexpr const char* kDefaultConfigFile = "/etc/lumba/server.conf";

struct ConfigSetting {
    int line = 0;      ///< from 1
    std::string name;  ///< as written, without "--"
    std::string value;
};

struct ConfigFileResult {
    std::vector<ConfigSetting> settings;
    std::string error;  ///< "FILE:LINE: why" or "FILE: why"; empty when the file was read
};

/// Splits the file into settings; says nothing yet of whether a name or value is known.
ConfigFileResult readConfigFile(const std::string& path);

/// The value of a switch as a yes/no; false when `value` is not one of the spellings.
bool parseSwitch(const std::string& value, bool& out);

}  // namespace lumba::server
