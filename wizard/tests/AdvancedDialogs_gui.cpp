// The advanced-options dialogs over their table: which target opens which, Cancel, the
// products' corrections, dependent controls, the code page, folder browsers and numeric boxes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>

#include <set>

#include "AdvancedDialog.h"
#include "WizardRun.h"

namespace
{

// Runs action on the dialog of target once it shows, then closes it with OK or Cancel.
bool OpenWith(int target, CAdvancedValues& values, bool ok, std::function<void(CAdvancedDialog&)> action = {})
{
    // Registered before Open, because Open does not return until the dialog is closed. The result
    // handed back is that of Open, not whether OK or Cancel was used.
    OnModal("CAdvancedDialog",
            [=](QWidget* widget)
            {
                auto* dialog = static_cast<CAdvancedDialog*>(widget);
                if (action)
                    action(*dialog);
                if (ok)
                    dialog->accept();
                else
                    dialog->reject();
            });
    return CAdvancedDialog::Open(target, values, nullptr);
}

// Covers targets 0 to 29. Each dialog has all its controls changed and is then cancelled, and
// every value must equal the copy taken before it opened.
TEST(AdvancedDialogs, EachTargetOpensItsClassAndCancelPutsEveryValueBack)
{
    std::set<std::string> classes;
    for (int target = 0; target < 30; ++target)
    {
        const AdvDialogSpec* spec = FindAdvancedDialog(target);
        EXPECT_EQ(spec == nullptr, target == 6 || target == 29) << target;
        if (spec == nullptr)
        {
            CAdvancedValues values;
            // No handler is registered here: for a target without a dialog, Open has to return
            // false at once.
            EXPECT_FALSE(CAdvancedDialog::Open(target, values, nullptr));
            continue;
        }
        classes.insert(spec->ClassName);
        CAdvancedValues values;
        // Hidden controls have no widget to alter, so they get a marker value that would show a
        // loss. The others are written back with the value they already have.
        for (const AdvControl& control : spec->Controls)
            values.Set(control.Id, control.Kind == AdvKind::Hidden ? "kept" : values.Get(control.Id));
        const CAdvancedValues before = values;
        std::string caption;
        // True is expected although the dialog is cancelled: the result says that the target has a
        // dialog.
        EXPECT_TRUE(OpenWith(target, values, false,
                             [&](CAdvancedDialog& dialog)
                             {
                                 caption = dialog.windowTitle().toStdString();
                                 for (auto* edit : dialog.findChildren<QLineEdit*>())
                                     edit->setText("9");
                                 for (auto* check : dialog.findChildren<QCheckBox*>())
                                     check->click();
                                 for (auto* list : dialog.findChildren<QComboBox*>())
                                     list->setCurrentIndex(list->count() - 1);
                                 for (auto* radio : dialog.findChildren<QRadioButton*>())
                                     radio->click();
                                 // Moves the altered controls into the values before Cancel.
                                 // Without this the values might never change, and the comparison
                                 // below would prove nothing about putting them back.
                                 dialog.Exchange(true);
                             }));
        EXPECT_EQ(caption, spec->Caption);
        for (const AdvControl& control : spec->Controls)
            EXPECT_EQ(values.Get(control.Id), before.Get(control.Id)) << spec->ClassName << " " << control.Id;
    }
    // Of the 30 targets 28 have a dialog, but there are only 23 classes, so some targets share
    // one.
    EXPECT_EQ(classes.size(), 23u);
}

TEST(AdvancedDialogs, ProductCorrectionsAfterTheDialog)
{
    struct Case
    {
        int Target, Id;
        const char* Stored;
        bool Ok;
        const char* After;
    };
    // Each row gives the target, the control, the value stored before, whether OK is used, and the
    // value expected after. "Default" becomes empty in either case of its first letter, while
    // "Ignore" stays. For the numeric ones "2x" and "1 0" become "20", "35" and an empty text
    // stay. The rows with false show that the correction also follows a Cancel.
    const Case cases[] = {
        {13, 325, "Default", true, ""}, {13, 326, "default", true, ""},
        {26, 339, "Default", true, ""}, {26, 340, "Ignore", true, "Ignore"},
        {13, 325, "", true, ""},        {9, 419, "2x", false, "20"},
        {9, 419, "", true, ""},         {10, 430, "1 0", true, "20"},
        {12, 295, "35", true, "35"},    {12, 295, "x", false, "20"},
    };
    for (const Case& c : cases)
    {
        CAdvancedValues values;
        values.Set(c.Id, c.Stored);
        OpenWith(c.Target, values, c.Ok);
        EXPECT_EQ(values.Get(c.Id), c.After) << c.Target << " " << c.Id << " " << c.Stored;
    }
}

TEST(AdvancedDialogs, DependentControlsCodePageBrowsersAndNumbers)
{
    CAdvancedValues values;
    // Both flags start as the opposite of what is expected, so the test fails if the handler never
    // runs.
    bool importEnabled = true;
    bool loadEnabled = false;
    OpenWith(2, values, true,
             [&](CAdvancedDialog& dialog)
             {
                 // The button's object name joins the control id and the value it stores, so after
                 // OK control 208 holds "1".
                 dialog.findChild<QRadioButton*>("208_1")->click();
                 importEnabled = dialog.Control(211)->isEnabled();
                 loadEnabled = dialog.Control(212)->isEnabled();
             });
    EXPECT_FALSE(importEnabled);
    EXPECT_TRUE(loadEnabled);
    EXPECT_EQ(values.Get(208), "1");

    // The stored code page shows; RAW is proposed only when none is stored.
    std::string shown;
    // The second pair stores an empty text and expects "RAW" both in the list and, since the
    // dialog closes with OK, in the values: the proposal is saved.
    for (const auto& stored : {std::make_pair("OEM", "OEM"), std::make_pair("", "RAW")})
    {
        values.Set(272, stored.first);
        OpenWith(0, values, true,
                 [&](CAdvancedDialog& dialog)
                 { shown = static_cast<QComboBox*>(dialog.Control(272))->currentText().toStdString(); });
        EXPECT_EQ(shown, stored.second);
        EXPECT_EQ(values.Get(272), stored.second);
    }

    bool stillOpen = false;
    // OpenWith is not used, because accept has to be refused here and the dialog must then still
    // be closed. "12a" is not a number, so the dialog stays visible after accept; reject ends it
    // and the stored "5" survives.
    OnModal("CAdvancedDialog",
            [&](QWidget* widget)
            {
                auto* dialog = static_cast<CAdvancedDialog*>(widget);
                static_cast<QLineEdit*>(dialog->Control(274))->setText("12a");
                dialog->accept();
                stillOpen = dialog->isVisible();
                dialog->reject();
            });
    values.Set(274, "5");
    CAdvancedDialog::Open(0, values, nullptr);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(values.Get(274), "5");

    for (const AdvDialogSpec& spec : AdvancedDialogs())
        for (const AdvControl& control : spec.Controls)
        {
            if (control.Kind != AdvKind::Folder)
                continue;
            std::string title;
            // All targets of a dialog share its controls, so the first one is enough.
            OpenWith(spec.Targets.front(), values, false,
                     [&](CAdvancedDialog& dialog)
                     {
                         // Set up inside the outer handler and before the click, because the click
                         // blocks while the folder browser is open. The browser is closed first,
                         // then OpenWith cancels the dialog.
                         OnModal("QFileDialog",
                                 [&](QWidget* browser)
                                 {
                                     title = browser->windowTitle().toStdString();
                                     static_cast<QFileDialog*>(browser)->reject();
                                 });
                         dialog.findChild<QPushButton*>(QString("browse_%1").arg(control.Id))->click();
                     });
            // A control's own browser title comes first; without one, the title of its dialog
            // applies.
            EXPECT_EQ(title, control.Browser != nullptr ? control.Browser : spec.BrowserTitle) << control.Id;
        }
}

} // namespace
