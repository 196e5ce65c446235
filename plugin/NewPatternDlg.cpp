/*
 * Lets the user name a new pattern, choose its two languages and see the three paths that result:
 * the pattern file and a source and a target test file. The path labels are themselves the state:
 * each edit takes the label's text apart, changes one part and puts it together again. The
 * handlers therefore depend on a fixed shape, a language folder, an optional namespace folder and,
 * once a name is typed, a file name. Browsing for a folder gives up that shape, and two flags then
 * stop the automatic folder changes. On OK the source test file is created if needed and the paths
 * go to the perspective.
 */
#include "NewPatternDlg.h"

#include "PluginDirections.h"
#include "QuickConversionPerspective.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Returns the widget with its own type, so that it can be created, named and assigned in one
// expression.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Why a text cannot be one folder or file name; empty when it can.
QString pathComponentProblem(const QString& text)
{
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
        return NewPatternDlg::tr("must not hold \"/\" or \"\\\"");
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return NewPatternDlg::tr("must not be \".\" or \"..\"");
    return QString();
}

} // namespace

// Cuts at the last slash and drops the slash too: "/w/a.pat" gives "/w". A path without a slash
// gives an empty string.
QString stripFileName(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// The owner must not be null, since the default paths are read from it during construction. Each
// combo box gets its first selection before its signal is connected; otherwise comboLangChanged
// would run while the labels do not exist yet.
NewPatternDlg::NewPatternDlg(const QString& sourceLanguage, const QString& targetLanguage,
                             QuickConversionPerspective* owner)
    : perspective(owner)
{
    setObjectName(QStringLiteral("NewPatternDlg"));
    setWindowTitle(tr("Create new pattern"));
    const QStringList& names = cachedDirectionNames();
    sourceCombo = named(new QComboBox(this), "sourceCombo");
    sourceCombo->addItems(names);
    // A language that is not in the list gives index -1, which leaves the box without a selection
    // and its current text empty.
    sourceCombo->setCurrentIndex(names.indexOf(sourceLanguage));
    connect(sourceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, combo = sourceCombo](int index) { comboLangChanged(combo->itemText(index)); });
    targetCombo = named(new QComboBox(this), "targetCombo");
    targetCombo->addItems(names);
    targetCombo->setCurrentIndex(names.indexOf(targetLanguage));
    connect(targetCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, combo = targetCombo](int index) { comboLangChanged(combo->itemText(index)); });

    nameEdit = named(new QLineEdit(this), "nameEdit");
    namespaceEdit = named(new QLineEdit(this), "namespaceEdit");
    connect(nameEdit, &QLineEdit::textChanged, this, &NewPatternDlg::changePatternName);
    connect(namespaceEdit, &QLineEdit::textChanged, this, &NewPatternDlg::changeNamespace);

    patternPathLabel = named(new QLabel(this), "patternPathLabel");
    sourceTestPathLabel = named(new QLabel(this), "sourceTestPathLabel");
    targetTestPathLabel = named(new QLabel(this), "targetTestPathLabel");
    for (QLabel* label : {patternPathLabel, sourceTestPathLabel, targetTestPathLabel})
    {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumSize(470, 12);
    }
    okButton = named(new QPushButton(tr("Ok"), this), "okButton");
    cancelButton = named(new QPushButton(tr("Cancel"), this), "cancelButton");
    defaultPathsButton = named(new QPushButton(tr("Default Paths"), this), "defaultPathsButton");
    // Comes after the combo boxes, the edits and the labels, all of which it reads or writes.
    loadDefaultPaths();

    patternDirButton = named(new QPushButton(this), "patternDirButton");
    sourceDirButton = named(new QPushButton(this), "sourceDirButton");
    targetDirButton = named(new QPushButton(this), "targetDirButton");
    for (QPushButton* button : {patternDirButton, sourceDirButton, targetDirButton})
    {
        button->setIcon(QIcon(QStringLiteral(":/images/explorer.png")));
        // At least 10 by 10, and never narrower than its icon needs.
        button->setMinimumSize(qMax(10, button->sizeHint().width()), 10);
    }
    connect(patternDirButton, &QPushButton::clicked, this, &NewPatternDlg::setExistingPatternDirectory);
    connect(sourceDirButton, &QPushButton::clicked, this, &NewPatternDlg::setExistingSourceDirectory);
    connect(targetDirButton, &QPushButton::clicked, this, &NewPatternDlg::setExistingTargetDirectory);

    okButton->setDefault(true);
    okButton->setEnabled(false);
    connect(okButton, &QPushButton::clicked, this, &NewPatternDlg::okPressed);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    defaultPathsButton->setDefault(false);
    // Without auto-default, this button does not take over the default role from OK when it gets
    // the focus, so Enter does not reset the paths.
    defaultPathsButton->setAutoDefault(false);
    connect(defaultPathsButton, &QPushButton::clicked, this, &NewPatternDlg::loadDefaultPaths);

    auto* pattern = new QGroupBox(tr("Pattern"), this);
    auto* patternRows = new QFormLayout(pattern);
    patternRows->addRow(tr("Name:"), nameEdit);
    patternRows->addRow(tr("Namespace:"), namespaceEdit);
    auto* languages = new QGroupBox(tr("Languages"), this);
    auto* languageRows = new QFormLayout(languages);
    languageRows->addRow(tr("Source:"), sourceCombo);
    languageRows->addRow(tr("Target:"), targetCombo);
    auto* top = new QHBoxLayout;
    top->addWidget(pattern);
    top->addWidget(languages);

    auto* paths = new QGroupBox(tr("Paths"), this);
    auto* pathRows = new QVBoxLayout(paths);
    // QT_TR_NOOP only marks the captions for translation; the text is looked up by tr(row.caption)
    // in the loop.
    const struct
    {
        const char* caption;
        QLabel* label;
        QPushButton* button;
    } rows[] = {{QT_TR_NOOP("Pattern:"), patternPathLabel, patternDirButton},
                {QT_TR_NOOP("Source Test:"), sourceTestPathLabel, sourceDirButton},
                {QT_TR_NOOP("Target Test:"), targetTestPathLabel, targetDirButton}};
    for (const auto& row : rows)
    {
        auto* line = new QHBoxLayout;
        auto* caption = new QLabel(tr(row.caption), paths);
        // At least 60 by 10, and never narrower than the caption's text.
        caption->setMinimumSize(qMax(60, caption->sizeHint().width()), 10);
        line->addWidget(caption);
        line->addWidget(row.label, 1);
        line->addWidget(row.button);
        pathRows->addLayout(line);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaultPathsButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(paths);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumSize(600, 300);
}

// Fills in the placeholders from the current fields. With an empty namespace the last character is
// cut off, so a template has to end in a separator and %NAMESPACE%: "/w/%SOURCE%/%NAMESPACE%" with
// source Java gives "/w/Java/" and then "/w/Java".
QString NewPatternDlg::expandPathTemplate(QString pathTemplate) const
{
    pathTemplate.replace(QLatin1String("%HOMEPATH%"), QDir::toNativeSeparators(QDir::homePath()));
    pathTemplate.replace(QLatin1String("%SOURCE%"), sourceCombo->currentText());
    pathTemplate.replace(QLatin1String("%TARGET%"), targetCombo->currentText());
    pathTemplate.replace(QLatin1String("%NAMESPACE%"), namespaceEdit->text());
    if (namespaceEdit->text().isEmpty())
        pathTemplate.chop(1);
    return pathTemplate;
}

// Maps a direction's name, the second field, to its file extension, the third. A line "x, Java,
// java" gives Java the extension java. Lines with fewer than three fields and lists that cannot be
// opened are skipped, and a name that occurs twice keeps the later extension.
void NewPatternDlg::loadExtensionMap()
{
    extensions.clear();
    for (const char* list : {kPluginDBDirections, kPluginAppDirections})
    {
        initPluginDirections();
        QFile file(QString::fromLatin1(list));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines)
        {
            const QStringList fields = line.split(QLatin1Char(','));
            if (fields.size() >= 3)
                extensions[fields.at(1).trimmed()] = fields.at(2).trimmed();
        }
    }
}

// The tails for the pattern, source and target labels, in that order; callers pick them by index 0
// to 2. Each begins with a slash, so it is appended to a folder that has none at its end. For the
// name a and source extension java the first two are "/a.pat" and "/a.java".
QStringList NewPatternDlg::patternFileNames()
{
    loadExtensionMap();
    const QString name = nameEdit->text();
    return {QStringLiteral("/") + name + QStringLiteral(".pat"),
            QStringLiteral("/") + name + QStringLiteral(".") + extensions.value(sourceCombo->currentText()),
            QStringLiteral("/") + name + QStringLiteral(".") + extensions.value(targetCombo->currentText())};
}

// Rebuilds all three labels from the templates, discarding browsed folders, and lets the namespace
// edit change the paths again.
void NewPatternDlg::loadDefaultPaths()
{
    patternPathLabel->setText(expandPathTemplate(perspective->patternDirTemplate));
    sourceTestPathLabel->setText(expandPathTemplate(perspective->sourceTestDirTemplate));
    targetTestPathLabel->setText(expandPathTemplate(perspective->targetTestDirTemplate));
    if (!nameEdit->text().isEmpty())
    {
        const QStringList tails = patternFileNames();
        patternPathLabel->setText(patternPathLabel->text() + tails.at(0));
        sourceTestPathLabel->setText(sourceTestPathLabel->text() + tails.at(1));
        targetTestPathLabel->setText(targetTestPathLabel->text() + tails.at(2));
    }
    namespaceTracked = true;
    fitPaths();
}

// previousName tells whether the labels end in a file name at this moment, so it is read before it
// is updated. Typing a and then b turns "/w/Java" into "/w/Java/a.java"; the next call strips that
// to "/w/Java" and appends "/ab.java". Clearing the name leaves just the folders.
void NewPatternDlg::changePatternName(const QString&)
{
    QLabel* labels[] = {patternPathLabel, sourceTestPathLabel, targetTestPathLabel};
    QStringList texts;
    for (QLabel* label : labels)
        texts << (previousName.isEmpty() ? label->text() : stripFileName(label->text()));
    previousName = nameEdit->text();
    const QStringList tails =
        previousName.isEmpty() ? QStringList{QString(), QString(), QString()} : patternFileNames();
    for (int i = 0; i < 3; ++i)
        labels[i]->setText(texts.at(i) + tails.at(i));
    updateOk();
    fitPaths();
}

// The OK button is updated first because the namespace has to be valid even when the paths no
// longer follow it.
void NewPatternDlg::changeNamespace(const QString& newNamespace)
{
    updateOk();
    if (!namespaceTracked)
        return;
    QLabel* labels[] = {patternPathLabel, sourceTestPathLabel, targetTestPathLabel};
    const bool named = !nameEdit->text().isEmpty();
    QStringList texts;
    for (QLabel* label : labels)
        texts << (named ? stripFileName(label->text()) : label->text());
    const QString source = sourceCombo->currentText();
    // The old namespace is whatever follows the source language's folder in the source test path.
    // In "/w/Java/old" Java starts at 3, so 11 - 4 - 3 = 4 characters, "/old", are cut. The same
    // number is cut from all three paths, which relies on their ending in the same namespace. If
    // the language ends the path, there is nothing to cut.
    const int at = texts.at(1).lastIndexOf(source);
    if (at >= 0 && at + source.size() != texts.at(1).size())
    {
        const int cut = texts.at(1).size() - source.size() - at;
        for (QString& text : texts)
            text.chop(cut);
    }
    if (!newNamespace.isEmpty())
        for (QString& text : texts)
            text += QStringLiteral("/") + newNamespace;
    const QStringList tails = named ? patternFileNames() : QStringList{QString(), QString(), QString()};
    for (int i = 0; i < 3; ++i)
        labels[i]->setText(texts.at(i) + tails.at(i));
    fitPaths();
}

// Expects a folder path without a file name. With no namespace the language is the last folder, so
// "/w/Java" becomes "/w/CS"; with one it is the folder before, so "/w/Java/ns" becomes "/w/CS/ns".
QString NewPatternDlg::replaceLanguageFolder(const QString& path, const QComboBox* combo) const
{
    const int last = path.lastIndexOf(QLatin1Char('/'));
    if (namespaceEdit->text().isEmpty())
        return path.left(last + 1) + combo->currentText();
    if (last < 0)
        return path;
    const int before = path.lastIndexOf(QLatin1Char('/'), last - 1);
    return path.left(before + 1) + combo->currentText() + path.mid(last);
}

// Serves both combo boxes and ignores the text it is given: both test paths are rebuilt from the
// current selections. The pattern path is left alone, as its extension does not depend on a
// language.
void NewPatternDlg::comboLangChanged(const QString&)
{
    const bool named = !nameEdit->text().isEmpty();
    QString source = sourceTestPathLabel->text();
    QString target = targetTestPathLabel->text();
    if (named)
    {
        source = stripFileName(source);
        target = stripFileName(target);
    }
    // Browsed folders need not contain a language folder, so they are kept; only the file
    // extension below still follows the selection.
    if (!pathsBrowsed)
    {
        source = replaceLanguageFolder(source, sourceCombo);
        target = replaceLanguageFolder(target, targetCombo);
    }
    if (named)
    {
        const QStringList tails = patternFileNames();
        source += tails.at(1);
        target += tails.at(2);
    }
    sourceTestPathLabel->setText(source);
    targetTestPathLabel->setText(target);
    fitPaths();
}

// Puts the chosen folder into the label without any file name and tells whether there was a
// choice; browseFor adds the name.
bool NewPatternDlg::browseFolder(QLabel* label)
{
    QString folder = QFileDialog::getExistingDirectory(
        this, tr("Browse:"), label->text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks | QFileDialog::DontUseNativeDialog);
    const bool chosen = !folder.isEmpty();
    if (chosen)
    {
        folder = QDir::toNativeSeparators(folder);
        // The tails bring their own leading slash, so a closing one would be doubled.
        if (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        label->setText(folder);
    }
    // From here on changeNamespace leaves the paths alone and comboLangChanged no longer swaps the
    // language folders.
    namespaceTracked = false;
    pathsBrowsed = true;
    return chosen;
}

void NewPatternDlg::browseFor(QLabel* label, int tail)
{
    // After a cancelled dialog the label still holds its old path with the file name, so a tail is
    // appended only to a newly chosen folder.
    if (browseFolder(label) && !nameEdit->text().isEmpty())
        label->setText(label->text() + patternFileNames().at(tail));
    fitPaths();
}

void NewPatternDlg::setExistingPatternDirectory()
{
    browseFor(patternPathLabel, 0);
}

void NewPatternDlg::setExistingSourceDirectory()
{
    browseFor(sourceTestPathLabel, 1);
}

void NewPatternDlg::setExistingTargetDirectory()
{
    browseFor(targetTestPathLabel, 2);
}

void NewPatternDlg::fitPaths()
{
    // A path label is as wide as its path, so that the dialog grows to show it whole, up to the
    // screen's width; the whole path is its tool tip as well.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The margin of 200 leaves room for the rest of the row and the dialog's borders. On a screen
    // 1920 wide the limit is 1720: a path needing 900 gets 900, one needing 2000 gets 1720. On a
    // narrow screen the upper bound is raised to 470, as qBound needs its minimum not to exceed
    // its maximum.
    const int widest = screen ? screen->availableGeometry().width() - 200 : 470;
    for (QLabel* label : {patternPathLabel, sourceTestPathLabel, targetTestPathLabel})
    {
        const int needed =
            label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() + 8;
        label->setMinimumWidth(qBound(470, needed, qMax(470, widest)));
        label->setToolTip(label->text());
    }
    // The explicit minimum size keeps the layout from growing the dialog by itself.
    if (QLayout* top = layout())
    {
        // The new label widths reach the layout through posted requests. They are delivered now
        // and the cached sizes dropped, so that the minimum read next already includes them. The
        // dialog is only widened here, never narrowed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        top->invalidate();
        const int needed = top->totalMinimumSize().width();
        if (width() < needed)
            resize(needed, height());
    }
}

// The name is checked before the namespace, and the first problem found becomes the button's tool
// tip. An empty namespace is allowed; an empty name disables the button without a reason shown.
void NewPatternDlg::updateOk()
{
    QString why = pathComponentProblem(nameEdit->text());
    if (!why.isEmpty())
        why = tr("The name %1").arg(why);
    else if (!(why = pathComponentProblem(namespaceEdit->text())).isEmpty())
        why = tr("The namespace %1").arg(why);
    okButton->setEnabled(!nameEdit->text().isEmpty() && why.isEmpty());
    okButton->setToolTip(why);
}

// A file that already exists is left untouched and counts as success. NewOnly makes the opening
// fail if the file appears after the check, so existing content is not truncated.
bool NewPatternDlg::createSourceTestFile() const
{
    const QString path = sourceTestPathLabel->text();
    const QString folder = stripFileName(path);
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        return false;
    QFile file(path);
    if (file.exists())
        return true;
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

// Checks the input again and stays open if it is not valid. The target path travels through the
// perspective's member, set before openPatternTest, because that call receives only the source
// path and the two languages.
void NewPatternDlg::okPressed()
{
    updateOk();
    if (!okButton->isEnabled())
        return;
    perspective->newTargetTestPath = targetTestPathLabel->text();
    createSourceTestFile();
    perspective->openPatternTest(sourceTestPathLabel->text(), sourceCombo->currentText(),
                                 targetCombo->currentText());
    close();
}
