// The filter dialogs of the objects list: "Select Filters" edits the whole set of (object type,
// name pattern) pairs, "Edit Filter" one pair.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <map>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Ordered by type, the pairs of one type in insertion order.
using FilterMap = std::multimap<QString, QString>;

// Removes the first pair equal to (type, pattern); false when there is none.
bool RemoveFilterPair(FilterMap& filters, const QString& type, const QString& pattern);

class CEditFilter : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxFilterLength = 28;

    CEditFilter(const QStringList& types, const QString& type, const QString& filter,
                QWidget* parent = nullptr);

    QString Type() const { return m_type; }
    QString Filter() const { return m_filter; }

private:
    void OnOk();

    QComboBox* m_types;
    QLineEdit* m_edit;
    QString m_type;
    QString m_filter;
};

class CSelectFilters : public QDialog
{
    Q_OBJECT

public:
    // types: the kinds to offer, "All" last; known: the patterns each type offers.
    CSelectFilters(const FilterMap& selected, const FilterMap& known, const QStringList& types,
                   QWidget* parent = nullptr);

    const FilterMap& Selected() const { return m_selected; }

    void OnSelChangeObjectsCombo();
    void OnAdd();
    void OnRemove();
    void OnEdit();

private:
    void AppendRow(const QString& type, const QString& filter);
    void UpdateEditButton();

    FilterMap m_selected;
    FilterMap m_known;
    QTreeWidget* m_list;
    QComboBox* m_types;
    QComboBox* m_filters;
    QPushButton* m_edit;
};
