// The panels that override target names per selected object: the name mapping of objects or of a
// table's columns, the sequence-to-identity maps and the identifier panel of one object. The
// project stylesheets fill and read them.
#pragma once

#include <QString>

#include "OptionListDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The items of a comma list, each trimmed; empty items skipped.
std::vector<std::string> SplitNameList(const std::string& list);

// A panel's exchange with the project XML: its load stylesheet fills it, its save stylesheet
// writes its content back. A list commits its open editor before it is read.
void ExchangeProjectXml(CWzdOptDialog* panel, bool save, int loadStylesheet, int saveStylesheet);
void ExchangeProjectXml(COptionListDialog* panel, bool save, int loadStylesheet, int saveStylesheet);

// The list's own insertion, then a given text of another column as the cell's text.
bool InsertListItem(COptionListDialog* panel, const QString& text, long row, long column);

// The rows of a per-schema list: only names of the owning tab's schema are listed.
class CSchemaRows
{
public:
    void SetSchema(const QString& schema) { m_schema = schema; }
    const QString& Schema() const { return m_schema; }
    // Whether the dotted name's schema part (split for the source database) is the schema.
    bool Holds(const QString& name) const;
    // The display position of the row inserted as row when its name is of the schema; else -1.
    int RowOf(const COptionListCtrl* list, long row) const;

private:
    QString m_schema;
};

class CObjectsNameMapping : public COptionListDialog
{
    Q_OBJECT

public:
    explicit CObjectsNameMapping(QWidget* parent = nullptr, int templateId = 1363, int columnMask = 2);

    // Column 0: the name prepared as an object name; another column: a given text is the cell's
    // text (and the converted form of the row's full name), an empty one leaves the computed name.
    bool InsertItem(const QString& text, long row, long column) override;
    QString DisplayText(int row, int column) override;

    virtual void SetObjectType(int kind) { m_kind = kind; }
    // Converts the listed names in one call and caches each name's result.
    virtual bool SetNormalizedList(const std::string& list, const std::string& elementName);
    virtual void SetCurrentParentName(const std::string& name) { m_parent = name + "."; }
    virtual std::string GetFullName(const std::string& name) { return m_parent + name; }

    void DoDataExchange(bool save) override;
    xml::XsltExtensionObject Functions() override;

    int ObjectType() const { return m_kind; }

private:
    std::string m_parent;
    int m_kind = -1;
};

// The object names of one schema.
class CSchemaObjectsNameMapping : public CObjectsNameMapping
{
    Q_OBJECT

public:
    explicit CSchemaObjectsNameMapping(QWidget* parent = nullptr);

    // Column 0 only for a name of the schema; another column on the row inserted as row, if any.
    bool InsertItem(const QString& text, long row, long column) override;

    // Project-only: the owning tab's current schema.
    void SetSchema(const QString& schema) { m_rows.SetSchema(schema); }

private:
    CSchemaRows m_rows;
};

// The sequences mapped to identity columns: "Sequence", "Table", "Column".
class CMapsToIdentity : public COptionListDialog
{
    Q_OBJECT

public:
    explicit CMapsToIdentity(QWidget* parent = nullptr);

    bool InsertItem(const QString& text, long row, long column) override;
    // By display position, not by the row's number.
    QString GetItem(long row, long column) override;
    virtual std::string GetSchema() { return std::string(); }

    void DoDataExchange(bool save) override;
    xml::XsltExtensionObject Functions() override;
};

// The identity maps of one schema's sequences.
class CSchemaMapsToIdentity : public CMapsToIdentity
{
    Q_OBJECT

public:
    explicit CSchemaMapsToIdentity(QWidget* parent = nullptr) : CMapsToIdentity(parent) {}

    bool InsertItem(const QString& text, long row, long column) override;
    std::string GetSchema() override { return m_rows.Schema().toStdString(); }

    // Project-only: the owning tab's current schema.
    void SetSchema(const QString& schema) { m_rows.SetSchema(schema); }

private:
    CSchemaRows m_rows;
};

// One sequence's identity map: the table (0) and the column (1) edits.
class CMapToIdentity : public CWzdOptDialog
{
    Q_OBJECT

public:
    explicit CMapToIdentity(QWidget* parent = nullptr);

    bool InsertItem(const QString& text, long which);
    QString GetItem(long which);
    void DoDataExchange(bool save) override;

    xml::XsltExtensionObject Functions() override;

private:
    QLineEdit* Edit(long which) const;

    QLineEdit* m_table;
    QLineEdit* m_column;
};

// The identifiers of one object: schema, name and a row condition (tables only).
class CTableNameIdentifiers : public CWzdOptDialog
{
    Q_OBJECT

public:
    explicit CTableNameIdentifiers(QWidget* parent = nullptr);

    // 0-2 the schema, name and condition lists (emptied first unless append); 3 the condition
    // flag ("1"); 4 the object's kind (the condition only for "TABLE"). Always true.
    bool InsertItem(const QString& text, long type, long append);
    // The texts as of the last exchange; 3 "1" or "0".
    QString GetItem(long type);
    void DoDataExchange(bool save) override;
    void OnRowCheck();

    xml::XsltExtensionObject Functions() override;

    QComboBox* Combo(long type) const;
    QCheckBox* ConditionCheck() const { return m_check; }

private:
    QComboBox* m_combos[3];
    QCheckBox* m_check;
    QLabel* m_where;
    QString m_texts[3];
    bool m_condition = false;
};
