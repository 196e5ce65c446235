// The values an option page keeps for its own ids: integers (booleans, combo indexes) and texts
// with their initial values; an id the page does not keep is answered false.
#pragma once

#include <map>
#include <string>

#include "MVDispatch.h"

struct PageOptionMember
{
    int Id;
    bool IsText;
    int Initial; // integers
};

class CPageOptionMembers
{
public:
    template <size_t N> explicit CPageOptionMembers(const PageOptionMember (&members)[N])
    {
        for (const PageOptionMember& member : members)
            Add(member);
    }

    bool Keeps(int id) const { return m_members.count(id) != 0; }
    // False for an id that is not kept.
    bool Set(int id, const disp::Variant* value);
    bool Get(int id, disp::Variant* value) const;
    int Int(int id) const;
    const std::string& Text(int id) const;
    void SetInt(int id, int value);

private:
    struct Value
    {
        bool IsText = false;
        int Number = 0;
        std::string Text;
    };
    void Add(const PageOptionMember& member);

    std::map<int, Value> m_members;
};

// The option's value read through the exchange.
int ExchangeInt(int id);
std::string ExchangeText(int id);
// The target's DBMS id as the target version gives it.
int TargetDbmsType();
