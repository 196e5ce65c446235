// The options XML as the trace shows it: password values hidden.
#pragma once

#include <string>

// The options XML with the values of PWD and PWD2 (elements or attributes, names in any case) shown
// as "*****"; everything else byte for byte as given.
std::string MaskPasswords(const std::string& optionsXml);
