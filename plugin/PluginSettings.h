// The plug-in's own settings store (INI under the user's configuration folder); the host's store is
// the QSettings made with no arguments.
#pragma once

#include <QSettings>

#include <memory>

extern const char* const kPluginOrganization; // "Corvane/Migrava 6.0/Qt Tools"
extern const char* const kPluginApplication;  // "Migrava Tavoro"

std::unique_ptr<QSettings> pluginSettings();
