// The wizard's per-user store (recent project folders, the password scramble key): an INI file
// "$XDG_CONFIG_HOME/Corvane Systems Ltd./Migrava Brevant 6.0.ini", values as keys of [Values].
#pragma once

#include <string>

// The store's path ($XDG_CONFIG_HOME, else $HOME/.config).
std::string RegistryIniPath();
// The value read whole; empty when the file or the value is missing.
std::string ReadRegistryString(const std::string& name);
// 0 when written, -1 when the store cannot be created or written.
int WriteRegistryString(const std::string& name, const std::string& text);
// The key of the INI password scramble: value "ScrambleKey", "MV" when unset.
std::string GetScrambleKey();
