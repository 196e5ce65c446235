// The value tables of the object option panels' combo boxes.
#pragma once

#include "WzdOptDialog.h"

struct ComboTable
{
    const ComboValue* Rows;
    int Count;
};

extern const ComboTable kYesNoDefaultValues;
extern const ComboTable kBooleanRepresentationValues;
extern const ComboTable kTextFileFormatValues;
extern const ComboTable kColumnNameCaseValues;
extern const ComboTable kIndexConversionValues;
extern const ComboTable kBusinessLogicTargetValues;
extern const ComboTable kIdentifierQuotingValues;
