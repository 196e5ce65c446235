// The target-database page's tables.
#include "TargetFields.h"

#include <algorithm>

namespace
{

using K = FieldKind;

// Fields of one product in its usual shape: host row, database row, user, password, port.
std::vector<TargetField> BuildFields()
{
    // Labels used by several rows. User and password rows pass a null label instead, because the
    // page has one common label for each of them.
    const char* host = "Host:";
    const char* server = "Server:";
    const char* database = "Database:";
    const char* port = "Port:";
    const char* alias = "ODBC alias:";
    // Each row gives the id, the targets it serves, the kind, the row, the label, the id of the
    // check box that disables it (0 for none) and the two port flags. A field may serve several
    // targets: 203 to 206 serve 2, 3 and 4, while 300 leaves out 19, which therefore has no port
    // field.
    std::vector<TargetField> f = {
        {265, {0}, K::Text, 1, server, 0, false, false},
        {266, {0}, K::Text, 2, database, 0, false, false},
        {267, {0}, K::User, 3, nullptr, 270, false, false},
        {268, {0}, K::Password, 4, nullptr, 270, false, false},
        {269, {0}, K::Port, 1, port, 0, true, true},
        {270, {0}, K::Check, 5, "Use Windows authentication", 0, false, false},
        {166, {1}, K::Text, 2, "Service:", 0, false, false},
        {167, {1}, K::User, 3, nullptr, 0, false, false},
        {168, {1}, K::Password, 4, nullptr, 0, false, false},
        {169, {1}, K::Port, 1, port, 0, false, false},
        {203, {2, 3, 4}, K::Text, 2, database, 0, false, false},
        {204, {2, 3, 4}, K::User, 3, nullptr, 0, false, false},
        {205, {2, 3, 4}, K::Password, 4, nullptr, 0, false, false},
        {206, {2, 3, 4}, K::Port, 1, port, 0, true, false},
        {223, {5}, K::Text, 1, host, 0, false, false},
        {224, {5}, K::Text, 2, "Instance Number:", 0, false, false},
        {225, {5}, K::User, 3, nullptr, 0, false, false},
        {226, {5}, K::Password, 4, nullptr, 0, false, false},
        {227, {5}, K::Port, 1, port, 0, false, false},
        {307, {6}, K::List, 2, alias, 0, false, false},
        {308, {6}, K::User, 3, nullptr, 0, false, false},
        {309, {6}, K::Password, 4, nullptr, 0, false, false},
        {230, {8}, K::Text, 1, host, 0, false, false},
        {231, {8}, K::User, 3, nullptr, 0, false, false},
        {232, {8}, K::Password, 4, nullptr, 0, false, false},
        {233, {8}, K::Port, 1, port, 0, false, false},
        {296, {19, 20, 21}, K::Text, 1, server, 0, false, false},
        {297, {19, 20, 21}, K::Text, 2, database, 0, false, false},
        {298, {19, 20, 21}, K::User, 3, nullptr, 0, false, false},
        {299, {19, 20, 21}, K::Password, 4, nullptr, 0, false, false},
        {300, {20, 21}, K::Port, 1, port, 0, false, false},
        {310, {23}, K::NoControl, 0, nullptr, 0, false, false},
        {311, {23}, K::List, 2, alias, 0, false, false},
        {312, {23}, K::User, 3, nullptr, 0, false, false},
        {313, {23}, K::Password, 4, nullptr, 0, false, false},
        {314, {23}, K::Port, 1, port, 0, true, true},
        {402, {24}, K::List, 2, alias, 0, false, false},
        {403, {24}, K::User, 3, nullptr, 0, false, false},
        {404, {24}, K::Password, 4, nullptr, 0, false, false},
        {405, {24}, K::Port, 1, port, 0, true, true},
        {407, {25}, K::Text, 2, server, 0, false, false},
        {408, {25}, K::User, 3, nullptr, 0, false, false},
        {409, {25}, K::Password, 4, nullptr, 0, false, false},
        {410, {25}, K::Port, 1, port, 0, true, true},
        {250, {27}, K::Text, 1, host, 0, false, false},
        {251, {27}, K::User, 3, nullptr, 0, false, false},
        {252, {27}, K::Password, 4, nullptr, 0, false, false},
        {253, {27}, K::Port, 1, port, 0, false, false},
        {255, {28}, K::Text, 1, host, 0, false, false},
        {256, {28}, K::User, 3, nullptr, 0, false, false},
        {257, {28}, K::Password, 4, nullptr, 0, false, false},
        {258, {28}, K::Port, 1, port, 0, false, false},
        {304, {29}, K::List, 2, alias, 0, false, false},
        {305, {29}, K::User, 3, nullptr, 0, false, false},
        {306, {29}, K::Password, 4, nullptr, 0, false, false},
    };
    // Host or server, database, user, password, port (and a trusted-connection box).
    struct Usual
    {
        // Targets that use the same ids, such as 17 and 18.
        std::vector<int> Targets;
        int First;        // host id; database, user, password, port follow
        int Database;     // its own id where the ids leave a gap
        const char* Head; // first-row label
        // False marks the port as both hidden and disabled; its entry is still created.
        bool PortShown;
        // Id of the trusted-connection box, or 0 when the product has none.
        int Trusted;
    };
    // The database id is normally First + 1. Target 14 is the exception, going from 346 to 348,
    // which is why it is given separately.
    const Usual usual[] = {
        {{7}, 358, 359, host, true, 368},   {{9}, 412, 413, host, false, 0},
        {{10}, 423, 424, host, false, 0},   {{11}, 439, 440, host, false, 0},
        {{12}, 288, 289, server, false, 0}, {{13}, 318, 319, host, true, 0},
        {{14}, 346, 348, host, true, 357},  {{15}, 369, 370, host, true, 379},
        {{16}, 380, 381, host, false, 390}, {{17, 18}, 391, 392, host, false, 401},
        {{22}, 282, 283, server, false, 0}, {{26}, 332, 333, host, true, 0},
    };
    // Expands each line into five fields, or six with a trusted box. For target 7 that is host
    // 358, database 359, user 360, password 361, port 362 and box 368. The later ids are counted
    // from the database id, so a gap before it does no harm.
    for (const Usual& u : usual)
    {
        const int user = u.Database + 1;
        f.push_back({u.First, u.Targets, K::Text, 1, u.Head, 0, false, false});
        f.push_back({u.Database, u.Targets, K::Text, 2, database, 0, false, false});
        f.push_back({user, u.Targets, K::User, 3, nullptr, u.Trusted, false, false});
        f.push_back({user + 1, u.Targets, K::Password, 4, nullptr, u.Trusted, false, false});
        // The port is added even when it is not shown, so that its id stays known to
        // FindTargetField and its value can still be set and read.
        f.push_back({user + 2, u.Targets, K::Port, 1, port, 0, !u.PortShown, !u.PortShown});
        if (u.Trusted != 0)
            f.push_back({u.Trusted, u.Targets, K::Check, 5, "Trusted Connection", 0, false, false});
    }
    return f;
}

// Both ends of a range are included, so a single id is written as a pair of equal numbers.
bool InRanges(int id, std::initializer_list<std::pair<int, int>> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [id](const std::pair<int, int>& r) { return id >= r.first && id <= r.second; });
}

} // namespace

// Built on the first call and constant from then on, so the pointers that FindTargetField hands
// out stay valid while the program runs.
const std::vector<TargetField>& TargetFields()
{
    static const std::vector<TargetField> fields = BuildFields();
    return fields;
}

// A linear search that returns the first match. Ids are unique in the table, and a new row has to
// keep them so, or its entry would never be found. Null means that the id is no connection field.
const TargetField* FindTargetField(int id)
{
    for (const TargetField& field : TargetFields())
        if (field.Id == id)
            return &field;
    return nullptr;
}

// Gives target 7 the same stored values as target 14. Ids 359 to 368 move down by 11, so user 360
// becomes 349 and box 368 becomes 357. Other ids, including 346 to 357, are returned unchanged.
int SharedFieldId(int id)
{
    // Handled apart because 358 - 11 would be 347, the id that lies in the gap between host 346
    // and database 348.
    if (id == 358)
        return 346;
    if (id >= 359 && id <= 368)
        return id - 11;
    return id;
}

// Ids for which a blank value is invalid. They include ids outside the field table, such as 213,
// which IsOptionValid reads through the exchange. The check-box ids 270, 357, 368, 379, 390 and
// 401 lie in the gaps between the ranges; a new flag must stay out of them too.
bool NeedsText(int id)
{
    return InRanges(id, {{166, 178}, {184, 185}, {195, 195}, {200, 201}, {203, 207}, {213, 213}, {215, 218},
                         {221, 228}, {230, 234}, {250, 259}, {265, 269}, {271, 271}, {282, 293}, {295, 301},
                         {304, 316}, {318, 324}, {332, 338}, {346, 346}, {348, 352}, {354, 355}, {358, 363},
                         {365, 366}, {369, 374}, {376, 377}, {380, 385}, {387, 388}, {391, 396}, {398, 399},
                         {402, 417}, {419, 419}, {423, 428}, {430, 430}, {439, 444}});
}

// None of these ranges contains an id from the field table; for example, 347 lies between 346 and
// 348, and 260 to 264 end just before 265. A new field with an id in here would break that
// separation.
bool IsUnheldTargetOption(int id)
{
    return InRanges(id, {{187, 187},
                         {194, 194},
                         {197, 197},
                         {235, 249},
                         {260, 264},
                         {276, 277},
                         {302, 303},
                         {347, 347},
                         {421, 422},
                         {432, 438},
                         {445, 461}});
}

// Subtype number of a target, the reverse of what SetOptionValue does with option 141. Target 20
// gives 5, and 5 applied to base 19 gives 20 again. Targets without subtypes give 0, which
// SetOptionValue ignores.
int TargetSubType(int target)
{
    switch (target)
    {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 19:
        return 4;
    case 20:
        return 5;
    case 21:
        return 6;
    default:
        return 0;
    }
}
