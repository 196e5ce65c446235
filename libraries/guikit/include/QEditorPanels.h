// The panels of a code editor: line numbers, change markers and folding as margins; the status strip
// and the find/replace bar below the text.
#pragma once

#include "QDocumentSearch.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
#include "QEditor.h"
class QLabel;
class QLineEdit;
class QPushButton;

class QPanel : public QWidget
{
    Q_OBJECT
public:
    explicit QPanel(QWidget* parent = nullptr) : QWidget(parent) {}
    // Fits the panel to its editor: a margin of the editor, or a strip of its bottom area.
    virtual void attach(QEditor* editor) = 0;
    // Shows or hides what the panel adds to the editor.
    virtual void setShown(bool shown) { setVisible(shown); }
    virtual bool isStrip() const { return false; }

protected:
    QPointer<QEditor> target;
};

class QLineNumberPanel : public QPanel
{
    Q_OBJECT
public:
    explicit QLineNumberPanel(QWidget* parent = nullptr) : QPanel(parent) {}
    void setVerboseMode(bool on) { verbose = on; }
    bool isVerboseMode() const { return verbose; }
    void attach(QEditor* editor) override;
    void setShown(bool shown) override;

private:
    void fitWidth();
    bool verbose = false;
    bool numbersShown = true;
};

class QFoldPanel : public QPanel
{
    Q_OBJECT
public:
    explicit QFoldPanel(QWidget* parent = nullptr) : QPanel(parent) {}
    void attach(QEditor* editor) override;
    void setShown(bool shown) override;
};

// Marks the lines changed since the text was last unmodified.
class QLineChangePanel : public QPanel
{
    Q_OBJECT
public:
    explicit QLineChangePanel(QWidget* parent = nullptr) : QPanel(parent) {}
    void attach(QEditor* editor) override;
    void setShown(bool shown) override;
    QList<int> changedLines() const;

private:
    int marker = -1;
};

class QStatusPanel : public QPanel
{
    Q_OBJECT
public:
    explicit QStatusPanel(QWidget* parent = nullptr);
    void attach(QEditor* editor) override;
    bool isStrip() const override { return true; }
    QString statusText() const;

private:
    void refresh();
    QLabel* label;
};

// The find/replace bar: hidden until the editor's "find" or "replace" action asks for it.
class QSearchReplacePanel : public QPanel
{
    Q_OBJECT
public:
    explicit QSearchReplacePanel(QWidget* parent = nullptr);
    void attach(QEditor* editor) override;
    bool isStrip() const override { return true; }

    // Shows the bar, with the replace field when asked.
    void display(bool replace);
    void setSearchText(const QString& text);
    void setReplaceText(const QString& text);
    // Finds every match of the search text and hands them out as a new search.
    void find();
    // Replaces every match of the search text; returns how many.
    int replaceAll();
    QDocumentSearch* currentSearch() const { return search; }
    bool isReplaceShown() const;

signals:
    void documentSearchCreated(QDocumentSearch* search);

private:
    void highlightMatches();
    QList<QDocumentCursor> matches() const;

    QLineEdit* findEdit;
    QLineEdit* replaceEdit;
    QCheckBox* caseBox;
    QPushButton* replaceButton;
    QLabel* replaceLabel;
    QLabel* countLabel;
    QPointer<QDocumentSearch> search;
    int indicator = -1;
};
