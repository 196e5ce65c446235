// The two body viewers of the target objects: the source text and the text converted for the
// target, each shown with SQL colouring.
#pragma once

#include <string>

#include "SqlColoring.h"
#include "WzdOptDialog.h"

class QTextEdit;
class IMVDBDatabaseInfo;

// The text shown for a body: line ends made "\r\n" whatever they were, an empty text the notice.
std::string PreviewText(const std::string& text);

class CViewSource : public CWzdOptDialog
{
    Q_OBJECT

public:
    // With useSource the colouring follows the source description given; else a description of
    // the wizard's target.
    CViewSource(QWidget* parent, bool useSource, IMVDBDatabaseInfo* source = nullptr);
    ~CViewSource() override;

    // Shows the text coloured; always true. The kind and the flag take no part here.
    virtual bool Preview(const std::string& kind, const std::string& text, bool convert);

    xml::XsltExtensionObject Functions() override;
    // Loading shows the body of the project's active object.
    void DoDataExchange(bool save) override;

    // Project-only: the shown text, the RTF it was shown from, the colouring (its parser folder).
    QString ShownText() const;
    const std::string& ShownRtf() const { return m_rtf; }
    QTextEdit* Viewer() const { return m_viewer; }
    // Loads the parser from folder (ending in "/") for the description the viewer colours with.
    void SetParserFolder(const std::string& folder);

private:
    void CreateParser();

    QTextEdit* m_viewer;
    CSqlColoring m_coloring;
    IMVDBDatabaseInfo* m_info = nullptr;
    std::string m_rtf;
};

class CPreviewConverted : public CViewSource
{
    Q_OBJECT

public:
    explicit CPreviewConverted(QWidget* parent, bool useSource = false, IMVDBDatabaseInfo* source = nullptr)
        : CViewSource(parent, useSource, source)
    {
    }

    // The text converted anew for the target (the converter made obsolete first), or the failure.
    bool Preview(const std::string& kind, const std::string& text, bool convert) override;
};
