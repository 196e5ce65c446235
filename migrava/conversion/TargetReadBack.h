// Reading a converted object back with the target's own grammar.
#pragma once

#include <memory>
#include <string>

class IMVDBDatabaseInfo;

// Why a parse tree shows the grammar could not read its text: a statement the parser skipped to
// recover ("error" before a delimiter) or a broken last statement. Empty when the tree reads whole.
std::string UnreadPartOfTree(const std::string& tree);

// A parser of the target's grammar, loaded on first use from folder (empty: the program's own).
class TargetReadBack
{
public:
    TargetReadBack(IMVDBDatabaseInfo* target, std::string folder);
    ~TargetReadBack();
    TargetReadBack(const TargetReadBack&) = delete;
    TargetReadBack& operator=(const TargetReadBack&) = delete;

    // Empty when the grammar reads text whole (or no parser could be loaded: nothing is judged),
    // else the reason with the start of the part it could not read.
    std::string Check(const std::string& text);

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};
