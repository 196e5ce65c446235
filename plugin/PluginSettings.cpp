/*
 * Opens the plug-in's own INI store; slashes in the organization name become nested folders, and
 * the caller owns the returned object.
 */
#include "PluginSettings.h"

const char* const kPluginOrganization = "Corvane/Migrava 6.0/Qt Tools";
const char* const kPluginApplication = "Migrava Tavoro";

std::unique_ptr<QSettings> pluginSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(kPluginOrganization),
                                       QString::fromLatin1(kPluginApplication));
}
