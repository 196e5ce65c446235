// The migration program's password parameters and the environment variables that carry them.
#pragma once

#include <QString>

// "MIGRAVA_PASSWORD" for "/P", "MIGRAVA_PASSWORD2" for "/P2", "MIGRAVA_TARGET_PASSWORD" for "/TP"
// (any letter case); empty for another parameter.
QString passwordVariable(const QString& parameterName);
