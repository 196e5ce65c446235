// The migration program's password parameters, the environment variables that carry them to it,
// and the mask a shown command line puts in a password's place.
#pragma once

#include <QString>

#include <string>

// What every windowed program shows for a given password.
extern const char kPasswordMask[];

// "MIGRAVA_PASSWORD" for "/P", "MIGRAVA_PASSWORD2" for "/P2", "MIGRAVA_TARGET_PASSWORD" for "/TP"
// (any letter case); empty for another parameter.
QString passwordVariable(const QString& parameterName);
std::string passwordVariable(const std::string& parameterName);
