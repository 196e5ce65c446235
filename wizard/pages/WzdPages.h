// The wizard's pages in the order they are added, with their template ids. The pages that own no
// option ids yet (their ranges come with their own controls) show their caption and header.
#pragma once

#include "WzdPage.h"

enum WzdTemplate : int
{
    IDD_WELCOME = 506,
    IDD_SOURCE_DATABASE = 516,
    IDD_EXPORT_TASKS = 513,
    IDD_TARGET_DATABASE = 520,
    IDD_EXPORT_OBJECTS = 514,
    IDD_TARGET_OBJECTS = 537,
    IDD_DDL_OPTIONS = 521,
    IDD_DATA_EXPORT_OPTIONS = 522,
    IDD_EXPORT_FILE_OPTIONS = 519,
    IDD_IMPORT_OPTIONS = 518,
    IDD_SUMMARY = 510,
    IDD_MIGRATION = 512,
    IDD_COMPLETION = 508,
};

// One page of the table: template, header text, option range.
class CPlainWzdPage : public CWzdPage
{
    Q_OBJECT

public:
    CPlainWzdPage(int templateId, const QString& caption, const QString& header, const QString& title,
                  QWidget* parent = nullptr);
};
