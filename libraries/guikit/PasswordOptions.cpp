#include "PasswordOptions.h"

QString passwordVariable(const QString& parameterName)
{
    const QString upper = parameterName.toUpper();
    if (upper == "/P")
        return "MIGRAVA_PASSWORD";
    if (upper == "/P2")
        return "MIGRAVA_PASSWORD2";
    if (upper == "/TP")
        return "MIGRAVA_TARGET_PASSWORD";
    return QString();
}
