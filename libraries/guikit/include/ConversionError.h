// A parse error of a conversion run as the windowed programs list it.
#pragma once

#include <QString>

struct ConversionError
{
    QString script;
    int line = 0;
    QString token;
    QString message; // "Unexpected token '<token>'"
};
