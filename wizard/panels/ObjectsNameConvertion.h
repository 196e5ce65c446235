// The "Object Names" panel: three check box and text pairs become the replacement text and remove
// flag pairs the migration program reads, beside the reserved-word, quoting and trimming rules.
#pragma once

#include <string>

#include "WzdOptDialog.h"

class CObjectsNameConvertion : public CWzdOptDialog
{
    Q_OBJECT

public:
    explicit CObjectsNameConvertion(QWidget* parent = nullptr);

    void DoDataExchange(bool save) override;

protected:
    void OnCommandSteps() override { ObsoleteConverter(); }

private:
    std::string m_firstPosition;
    std::string m_subsequentPositions;
    std::string m_reservedWords = "%RWORD%";
    std::string m_variablePrefix = "v_";
    int m_useFirstPosition = 0;
    int m_useSubsequentPositions = 0;
    int m_replaceReservedWords = 0;
    int m_useVariablePrefix = 0;
    int m_useSystemColumnNames = 0;
};
