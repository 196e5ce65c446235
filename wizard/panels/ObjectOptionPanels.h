// The option panels of the selected objects: data formats, rows, data files, table DDL, SQL script
// options (two panels), stored procedures and sequences. Each exchanges its controls with the
// options by its binding table.
#pragma once

#include "BoundOptionsPanel.h"

class CDataExportTablesDataOptions : public CBoundOptionsPanel
{
    Q_OBJECT

public:
    explicit CDataExportTablesDataOptions(QWidget* parent = nullptr);
};

class CDataExportTablesRowsOptions : public CBoundOptionsPanel
{
    Q_OBJECT

public:
    explicit CDataExportTablesRowsOptions(QWidget* parent = nullptr);
};

class CDataExportTablesTextOptions : public CBoundOptionsPanel
{
    Q_OBJECT

public:
    explicit CDataExportTablesTextOptions(QWidget* parent = nullptr);
};

class CDDLObjectsOptions : public CBoundOptionsPanel
{
    Q_OBJECT

public:
    explicit CDDLObjectsOptions(QWidget* parent = nullptr);
};

class CDDLOptionsCommonPage : public CBoundOptionsPanel
{
    Q_OBJECT

public:
    explicit CDDLOptionsCommonPage(QWidget* parent = nullptr);
};

// For DB2 for z/OS and OS/390 indexes on primary keys and unique constraints are always generated.
class CDDLScriptsOptions : public CBoundOptionsPanel
{
    Q_OBJECT

public:
    explicit CDDLScriptsOptions(QWidget* parent = nullptr);

protected:
    void BeforeBindings(bool save) override;
    void AfterBindings(bool save) override;
};

// Global variables become local only for MySQL and Ingres targets.
class CProceduresOptions : public CBoundOptionsPanel
{
    Q_OBJECT

public:
    explicit CProceduresOptions(QWidget* parent = nullptr);

protected:
    void AfterStates() override;
};

class CSequencesOptions : public CBoundOptionsPanel
{
    Q_OBJECT

public:
    explicit CSequencesOptions(QWidget* parent = nullptr);
};
