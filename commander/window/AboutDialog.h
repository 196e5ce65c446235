// The about box: the splash picture with the product family name, the version and the build
// number drawn onto it.
#pragma once

#include <QDialog>
#include <QPixmap>

class EdyukAboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EdyukAboutDialog(QWidget* parent = nullptr);
    static QPixmap splashPixmap();
};
