// Binding of dialog controls to wizard options (a control's object name is its control id): each
// routine moves a control's content into an option when saving and back when loading.
#pragma once

#include <string>

#include "MVXslt.h"

class QWidget;

struct CDataExchange
{
    QWidget* Dialog = nullptr;
    bool SaveAndValidate = false; // true: controls to options
};

using IntExchange = void (*)(CDataExchange& dx, QWidget* control, int& value);
using TextExchange = void (*)(CDataExchange& dx, QWidget* control, std::string& value);

// Check box state, combo box index or radio group (the checked button of the control's group).
void DDX_Check(CDataExchange& dx, QWidget* control, int& value);
void DDX_CBIndex(CDataExchange& dx, QWidget* control, int& value);
// Line edit, plain text edit, editable combo box or label text.
void DDX_Text(CDataExchange& dx, QWidget* control, std::string& value);

// An integer control and an option (Int32 through the exchange).
void DDX_OptionValue(CDataExchange& dx, int controlId, int optionId, IntExchange routine);
// A text control and an option (Text through the exchange).
void DDX_OptionText(CDataExchange& dx, int controlId, int optionId, TextExchange routine);
// Enables and shows a control by the option's state.
void DDX_OptionState(CDataExchange& dx, int controlId, int optionId);
// An XML-valued option and a dialog's functions through a load and a save stylesheet (0: none).
// A failed save leaves the option as it was.
void DDX_OptionXml(CDataExchange& dx, const xml::XsltExtensionObject& dialog, int optionId,
                   int loadStylesheet, int saveStylesheet);
