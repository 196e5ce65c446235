/*
 * Shows a row with a source and a target list, each with a button for its options dialog, and
 * remembers the chosen pair in QSettings. A change made by the user or taken over from a dialog
 * reaches saveDefaultSettings through the list's index signal, while setValue blocks those signals
 * and calls it once itself. That method writes the pair and emits valueChanged only when it
 * differs from what was stored. The constructor relies on order: lists are filled first, then the
 * selection is restored, then signals are connected.
 */
#include "ConversionPanel.h"

#include "ConversionOptionsDialog.h"
#include "PluginDirections.h"
#include "PluginSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSpacerItem>
#include <QToolButton>

namespace
{

const char* const kSourceKey = "conversion/default_source";
const char* const kTargetKey = "conversion/default_target";

QLabel* boldLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    font.setWeight(75);
    label->setFont(font);
    return label;
}

} // namespace

// Widgets are created as children of panel and the spacers belong to the layout, so Qt deletes
// them and this class frees nothing.
void Ui::ConversionPanel::setupUi(QWidget* panel)
{
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("ConversionPanel"));
    panel->resize(316, 28);
    horizontalLayout = new QHBoxLayout(panel);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    // This expanding spacer and its twin at the end share the spare width, which keeps the
    // controls in the middle.
    horizontalSpacer = new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    label = boldLabel(panel, "label");
    horizontalLayout->addWidget(label);
    sourceComboBox = new QComboBox(panel);
    sourceComboBox->setObjectName(QStringLiteral("sourceComboBox"));
    horizontalLayout->addWidget(sourceComboBox);
    toolButtonOptionLeft = new QToolButton(panel);
    toolButtonOptionLeft->setObjectName(QStringLiteral("toolButtonOptionLeft"));
    horizontalLayout->addWidget(toolButtonOptionLeft);
    label_2 = boldLabel(panel, "label_2");
    horizontalLayout->addWidget(label_2);
    targetComboBox = new QComboBox(panel);
    targetComboBox->setObjectName(QStringLiteral("targetComboBox"));
    horizontalLayout->addWidget(targetComboBox);
    toolButtonOptionRight = new QToolButton(panel);
    toolButtonOptionRight->setObjectName(QStringLiteral("toolButtonOptionRight"));
    horizontalLayout->addWidget(toolButtonOptionRight);
    horizontalSpacer_2 = new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer_2);
    label->setBuddy(sourceComboBox);
    label_2->setBuddy(targetComboBox);
    // Texts are set last because retranslateUi uses labels and buttons that must exist by then.
    retranslateUi(panel);
}

void Ui::ConversionPanel::retranslateUi(QWidget* panel)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("ConversionPanel", text); };
    panel->setWindowTitle(tr("Form"));
    label->setText(tr("Source"));
    toolButtonOptionLeft->setText(tr("..."));
    label_2->setText(tr("Target"));
    toolButtonOptionRight->setText(tr("..."));
}

ConversionPanel::ConversionPanel(QWidget* parent)
    : QWidget(parent), form(std::make_unique<Ui::ConversionPanel>())
{
    form->setupUi(this);
    form->sourceComboBox->addItems(cachedDirectionNames());
    form->targetComboBox->addItems(cachedDirectionNames());
    // The lists must be filled before this, as names are turned into indexes. Nobody can be
    // connected to valueChanged during construction, so a signal sent from here reaches no
    // listener.
    setValue();
    connect(form->sourceComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ConversionPanel::saveDefaultSettings);
    connect(form->targetComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ConversionPanel::saveDefaultSettings);
    connect(form->toolButtonOptionLeft, &QToolButton::clicked, this, &ConversionPanel::ShowLeftDialogOption);
    connect(form->toolButtonOptionRight, &QToolButton::clicked, this,
            &ConversionPanel::ShowRightDialogOption);
    // The dialogs differ only in the first argument, true for the source side and false for the
    // target side; both work on the same pluginSettings.
    sourceOptionsDialog = std::make_unique<ConversionOptionsDialog>(
        true, cachedDirectionNames(), pluginSettings, QStringLiteral("ConversionOptionDialog"));
    targetOptionsDialog = std::make_unique<ConversionOptionsDialog>(
        false, cachedDirectionNames(), pluginSettings, QStringLiteral("ConversionOptionDialog"));
}

// Defaulted here, where ConversionOptionsDialog is a complete type, because unique_ptr needs that
// to delete it.
ConversionPanel::~ConversionPanel() = default;

QPair<QString, QString> ConversionPanel::currentValue() const
{
    return {form->sourceComboBox->currentText(), form->targetComboBox->currentText()};
}

void ConversionPanel::panelOption(QString& api, QString& db, bool isSource) const
{
    const ConversionOptionsDialog* dialog = optionsDialog(isSource);
    // Both values come from what the dialog has stored, not from the lists in the panel.
    api = dialog->storedApi();
    db = dialog->storedDatabase();
}

ConversionOptionsDialog* ConversionPanel::optionsDialog(bool isSource) const
{
    return isSource ? sourceOptionsDialog.get() : targetOptionsDialog.get();
}

// Selects a pair of direction names, falling back to the stored pair and then to built-in
// defaults. The pair is taken whole or not at all.
void ConversionPanel::setValue(const QPair<QString, QString>& value)
{
    const QStringList& names = cachedDirectionNames();
    {
        // Without the blockers the first setCurrentIndex would run saveDefaultSettings with a new
        // source and the old target, storing and announcing a pair nobody chose. The inner scope
        // lifts them before the final save.
        const QSignalBlocker blockSource(form->sourceComboBox);
        const QSignalBlocker blockTarget(form->targetComboBox);
        int source = names.indexOf(value.first);
        int target = names.indexOf(value.second);
        // One unknown name discards both: a known source with an unknown target still loads source
        // and target from the settings. An empty setting, as on a first start, yields the default
        // name.
        if (source < 0 || target < 0)
        {
            QSettings settings;
            QString stored = settings.value(QLatin1String(kSourceKey)).toString();
            source = names.indexOf(stored.isEmpty() ? QStringLiteral("Oracle") : stored);
            stored = settings.value(QLatin1String(kTargetKey)).toString();
            target = names.indexOf(stored.isEmpty() ? QStringLiteral("Microsoft SQL Server") : stored);
        }
        // A stored name that is not in the list gives -1, and then both lists stay as they are.
        if (source >= 0 && target >= 0)
        {
            form->sourceComboBox->setCurrentIndex(source);
            form->targetComboBox->setCurrentIndex(target);
        }
    }
    saveDefaultSettings();
}

void ConversionPanel::saveDefaultSettings()
{
    QSettings settings;
    // The old pair must be read before the new one is written, or the two would always compare
    // equal.
    const QPair<QString, QString> stored{settings.value(QLatin1String(kSourceKey)).toString(),
                                         settings.value(QLatin1String(kTargetKey)).toString()};
    const QPair<QString, QString> current = currentValue();
    settings.setValue(QLatin1String(kSourceKey), current.first);
    settings.setValue(QLatin1String(kTargetKey), current.second);
    // The comparison is with the settings, not with this panel's earlier state, so a pair already
    // stored by something else is not announced. Listeners that read the settings find the new
    // pair there.
    if (current != stored)
        emit valueChanged(current);
}

void ConversionPanel::ShowLeftDialogOption()
{
    showDialogOption(sourceOptionsDialog.get(), form->sourceComboBox);
}

void ConversionPanel::ShowRightDialogOption()
{
    showDialogOption(targetOptionsDialog.get(), form->targetComboBox);
}

void ConversionPanel::showDialogOption(ConversionOptionsDialog* dialog, QComboBox* box)
{
    // A false result leaves the list alone. After true the dialog may have moved to another
    // direction, and a different index then triggers saveDefaultSettings; the same index triggers
    // nothing.
    if (dialog->execForIndex(box->currentIndex()))
        box->setCurrentIndex(dialog->currentIndex());
}
