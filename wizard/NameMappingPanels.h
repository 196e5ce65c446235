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

    xml::XsltExtensionObject Functions() override;

    int ObjectType() const { return m_kind; }

private:
    std::string m_parent;
    int m_kind = -1;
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

    xml::XsltExtensionObject Functions() override;
};

// One sequence's identity map: the table (0) and the column (1) edits.
class CMapToIdentity : public CWzdOptDialog
{
    Q_OBJECT

public:
    explicit CMapToIdentity(QWidget* parent = nullptr);

    bool InsertItem(const QString& text, long which);
    QString GetItem(long which);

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
