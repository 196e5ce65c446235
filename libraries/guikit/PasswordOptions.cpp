/*
 * Looks up, in one fixed table, the variable name that goes with a password parameter; the QString
 * overload only converts and defers to the std::string one.
 */
#include "PasswordOptions.h"

#include <strings.h>

const char kPasswordMask[] = "*****";

std::string passwordVariable(const std::string& parameterName)
{
    static const struct
    {
        const char* parameter;
        const char* variable;
    } kPasswords[] = {
        {"/P", "MIGRAVA_PASSWORD"}, {"/P2", "MIGRAVA_PASSWORD2"}, {"/TP", "MIGRAVA_TARGET_PASSWORD"}};
    // The whole name must match, in either case: "/p2" gives MIGRAVA_PASSWORD2, and an unlisted
    // name ends in an empty string.
    for (const auto& entry : kPasswords)
        if (strcasecmp(parameterName.c_str(), entry.parameter) == 0)
            return entry.variable;
    return std::string();
}

QString passwordVariable(const QString& parameterName)
{
    return QString::fromStdString(passwordVariable(parameterName.toStdString()));
}
