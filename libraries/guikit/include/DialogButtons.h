// The row of the option dialogs' OK and Cancel push buttons, right-aligned.
#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

// Adds the row to layout; the buttons accept and reject the dialog.
void addOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel);
