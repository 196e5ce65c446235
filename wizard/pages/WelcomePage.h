// The first page: the greeting and the project folder, picked among the ten most recent.
#pragma once

#include <string>

#include "WzdPage.h"

class QComboBox;

class CWelcomePage : public CWzdPage
{
    Q_OBJECT

public:
    CWelcomePage(const QString& title, QWidget* parent = nullptr);

    // Positions 0..9 of the store, then the default folder as most recent.
    void LoadRecentProjects();
    // The folder first (an equal entry, without case, removed), at most ten entries.
    void AddRecentProject(const std::string& folder);
    // The selected entry; empty when none.
    std::string GetSelectedProject() const;
    // The selected entry first, then every entry as "Project<n>" from 0.
    void SaveRecentProjects();
    // Writes SELECTED_PROJECT (108) through the exchange.
    void SetSelectedProjectOption(const std::string& folder);
    // "...": the folder browser from the last browsed folder.
    void OnBrowseProjectDir();

    void OnSetActive() override;
    QComboBox* ProjectList() const { return m_projects; }

private:
    QComboBox* m_projects;
    std::string m_lastBrowsed;
};
