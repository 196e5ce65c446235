// The editor command: one file viewed or edited in a code editor inside a panel.
#pragma once

#include <QString>

class Edit
{
public:
    // The identity its editor input binding answers with.
    static QString id();
    static QString name();
};
