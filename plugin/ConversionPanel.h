// The tool-bar panel of the conversion pair: a source and a target box of direction names, each with
// a "..." button to its side's options dialog; the last pair is kept in the host's settings.
#pragma once

#include <QPair>
#include <QString>
#include <QWidget>

#include <memory>

class ConversionOptionsDialog;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QToolButton;

namespace Ui
{

class ConversionPanel
{
public:
    QHBoxLayout* horizontalLayout;
    QSpacerItem* horizontalSpacer;
    QLabel* label;
    QComboBox* sourceComboBox;
    QToolButton* toolButtonOptionLeft;
    QLabel* label_2;
    QComboBox* targetComboBox;
    QToolButton* toolButtonOptionRight;
    QSpacerItem* horizontalSpacer_2;

    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);
};

} // namespace Ui

class ConversionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ConversionPanel(QWidget* parent = nullptr);
    ~ConversionPanel() override;

    QPair<QString, QString> currentValue() const;
    // The API and database the side's options dialog stores.
    void panelOption(QString& api, QString& db, bool isSource) const;

    ConversionOptionsDialog* optionsDialog(bool isSource) const;

signals:
    void valueChanged(const QPair<QString, QString>& value);

public slots:
    // Selects the names, or the stored pair when either is not a direction.
    void setValue(const QPair<QString, QString>& value = QPair<QString, QString>());
    void saveDefaultSettings();
    void ShowLeftDialogOption();
    void ShowRightDialogOption();

private:
    void showDialogOption(ConversionOptionsDialog* dialog, QComboBox* box);

    std::unique_ptr<Ui::ConversionPanel> form;
    std::unique_ptr<ConversionOptionsDialog> sourceOptionsDialog;
    std::unique_ptr<ConversionOptionsDialog> targetOptionsDialog;
};
