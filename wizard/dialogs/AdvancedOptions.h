// The advanced options of each target product: one table row per dialog class (template,
// caption, targets, folder browser title) with its controls, and the values that live in each
// dialog's object while no dialog is open.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

enum class AdvKind
{
    Folder,   // edit box with "..." (the folder browser)
    Text,     // edit box
    Number,   // edit box taking integers only
    Check,    // check box (0/1)
    List,     // drop-down list: index into a valid-value table (-1 none)
    EditList, // editable list: a text, proposals in Items
    Radio,    // two radio buttons: index 0/1 (-1 none); Label is "first|second"
    Hidden,   // kept without a control
};

struct AdvControl
{
    AdvControl(int id, AdvKind kind, const char* label, const char* initial = "", const char* table = nullptr,
               std::vector<const char*> items = {}, const char* browser = nullptr)
        : Id(id), Kind(kind), Label(label), Initial(initial), Table(table), Items(std::move(items)),
          Browser(browser)
    {
    }

    int Id;
    AdvKind Kind;
    const char* Label;
    const char* Initial;
    const char* Table;              // List: the valid-value table's name
    std::vector<const char*> Items; // EditList proposals
    const char* Browser;            // Folder: its browser title when not the dialog's
};

struct AdvDialogSpec
{
    const char* ClassName;
    int TemplateId;
    const char* Caption;
    std::vector<int> Targets;
    const char* BrowserTitle;
    std::vector<AdvControl> Controls;
};

// The 23 classes.
const std::vector<AdvDialogSpec>& AdvancedDialogs();
// The class that a target opens (null for CACHE, Odbc and Access).
const AdvDialogSpec* FindAdvancedDialog(int target);
// The class that holds an option id, null when none does.
const AdvDialogSpec* FindAdvancedOwner(int id);
const AdvControl* FindAdvancedControl(const AdvDialogSpec& spec, int id);

// The members of every class by option id (texts; flags, indexes and numbers as decimals).
class CAdvancedValues
{
public:
    CAdvancedValues();
    std::string Get(int id) const;
    void Set(int id, const std::string& value);
    // Whether the id travels as an integer (check, list, radio, number).
    static bool IsInteger(int id);

private:
    std::map<int, std::string> m_values;
};
