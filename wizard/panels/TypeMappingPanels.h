// The data-type mapping panels: a table's columns with their source and target types (and whether
// each is exported), and the project's resolved data types with their target types.
#pragma once

#include "NameMappingPanels.h"

class CTableTypesMapping : public CObjectsNameMapping
{
    Q_OBJECT

public:
    explicit CTableTypesMapping(QWidget* parent = nullptr, int columnMask = 5);

    // As the list does, then a given text of another column as the cell's text (no name is
    // prepared or recorded as converted).
    bool InsertItem(const QString& text, long row, long column) override;
    void DoDataExchange(bool save) override;

    // The mapping of a source column type for the wizard's target as a DataType element (its text
    // the target type).
    virtual std::string GetDefColumnType(int dbms, int subType, int major, int minor,
                                         const std::string& typeName, const std::string& internalTypeName,
                                         int length, int precision, int minScale, int maxScale, bool identity,
                                         bool format);
    virtual std::string GetColumnType(int dbms, int subType, int major, int minor,
                                      const std::string& typeName, const std::string& internalTypeName,
                                      int length, int precision, int minScale, int maxScale, bool identity,
                                      const std::string& resolvedName, int resolvedLength,
                                      int resolvedPrecision, int resolvedMinScale, int resolvedMaxScale,
                                      bool resolvedFlag, const std::string& targetText, bool format);
    // Checked unless the column is not exported.
    virtual bool SetCheckBox(long row, long column, bool notExported);
    // True when column 0's box of display row row - 1 is clear.
    virtual bool IsNotExported(long row);
    // Project-only: a column of this type is removed from the target (a TIMESTAMP while special
    // columns are removed).
    bool IsSpecialType(const std::string& typeName);

    xml::XsltExtensionObject Functions() override;

    // Project-only: marks the last exchange as a save (the exchange sets it itself).
    void SetLastExchangeSave(bool save) { m_saved = save; }

private:
    void OnPressed(int row, int column);

    bool m_saved = false;
};

// The project's resolved data types: "Source" and "Target".
class CTablesTypesMapping : public CTableTypesMapping
{
    Q_OBJECT

public:
    explicit CTablesTypesMapping(QWidget* parent = nullptr);

    void DoDataExchange(bool save) override;
};
