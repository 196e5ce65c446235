// Packages as complete DDL texts.
#pragma once

#include "CODBCCodeObjectListT.h"

// Specialises the shared code-object list for kind 9, supplying its type name and its own
// first-body-line step.
class CODBCPackageList : public CODBCCodeObjectListT<9, CODBCPackageInfo>
{
public:
    explicit CODBCPackageList(CODBCDatabaseSession* session) : CODBCCodeObjectListT(session) {}
    std::string& GetTypeName(std::string& name) override
    {
        name = "PackageList";
        return name;
    }
    void SetFirstBodyLine() override;

protected:
    // Protected, so outside code cannot delete a list directly.
    ~CODBCPackageList() override = default;
};
