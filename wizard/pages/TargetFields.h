// The connection fields of every target product on the target-database page: option id, the
// targets that show it, its kind, row and label; and the page's fixed rules over them.
#pragma once

#include <vector>

enum class FieldKind
{
    Text,
    User,
    Password,
    Port,
    List,
    Check,
    NoControl,
};

struct TargetField
{
    int Id;
    std::vector<int> Targets;
    FieldKind Kind;
    int Row;           // 1 or 2 for texts and lists (the port sits on row 1)
    const char* Label; // null: the shared "User name:" / "Password:" label, or none
    int TrustedFlag;   // the flag that disables a user or password (0: none)
    bool HiddenPort;   // never shown
    bool DisabledPort; // never enabled
};

const std::vector<TargetField>& TargetFields();
// The field of an option id, null when it is no connection field.
const TargetField* FindTargetField(int id);
// The id whose value an id shares (vFabric Postgres keeps PostgreSQL's values).
int SharedFieldId(int id);
// True for the ids that are valid only with a non-empty text.
bool NeedsText(int id);
// The ids in the page's range that it does not hold (the exchange answers their defaults).
bool IsUnheldTargetOption(int id);
// The subtype of a target value (2->1, 3->2, 4->3, 19->4, 20->5, 21->6, else 0).
int TargetSubType(int target);
