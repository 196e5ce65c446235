// The about box.
#include "AboutDialog.h"

#include "CommanderSettings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// The family of the three embedded font files.
const char* const kDisplayFont = "Open Sans";

// Sets the font but not the colour: the text takes the pen the caller has set.
void DrawText(QPainter& painter, const QRect& rect, const QString& text, int pointSize, int weight)
{
    QFont font(kDisplayFont, pointSize, weight);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

EdyukAboutDialog::EdyukAboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutDialog");
    resize(572, 487);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(16, 16);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(2);
    grid->setContentsMargins(9, 9, 9, 9);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("tabWidget");
    tabs->setTabPosition(QTabWidget::West);
    tabs->setTabShape(QTabWidget::Rounded);
    auto* page = new QWidget;
    page->setObjectName("tab");
    auto* box = new QVBoxLayout(page);
    box->setObjectName("vboxLayout");
    box->setSpacing(6);
    box->setContentsMargins(9, 9, 9, 9);
    auto* label = new QLabel(page);
    label->setObjectName("label");
    // Equal minimum and maximum sizes pin the label to the splash picture's 502 by 396, so the
    // scaling switched on below has nothing to stretch. Change the picture's size and these two
    // lines together.
    label->setMinimumSize(502, 396);
    label->setMaximumSize(502, 396);
    label->setSizeIncrement(300, 200);
    label->setBaseSize(300, 200);
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(splashPixmap());
    box->addWidget(label);
    const QString title = tr("About Migrava Commander");
    tabs->addTab(page, title);
    tabs->setCurrentIndex(0);
    grid->addWidget(tabs, 0, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    buttons->setObjectName("buttonBox");
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 1, 0);
    setWindowTitle(title);
}

QPixmap EdyukAboutDialog::splashPixmap()
{
    QImage image(":/images/splash_no_text.png");
    QPainter painter(&image);
    int major = 0;
    int minor = 0;
    int third = 0;
    int build = 0;
    readFileVersion(major, minor, third, build);
    painter.setPen(Qt::white);
    DrawText(painter, QRect(25, 130, 84, 84), "Mig", 42, 63);
    // The box starts at x = 110, right after the 84 wide one at 25, so that "Mig" and "rava" read
    // as one word in two weights. With major 3 and minor 7 the text is "rava Tavoro 3.7".
    DrawText(painter, QRect(110, 130, 392, 84), QStringLiteral("rava Tavoro %1.%2").arg(major).arg(minor), 42,
             25);
    // arg() replaces the lowest numbered marker present, here %3, so build 120 gives "build 120".
    // The third version number is read but not drawn.
    DrawText(painter, QRect(25, 195, 100, 30), QStringLiteral("build %3").arg(build), 21, 50);
    DrawText(painter, QRect(25, 350, 452, 30), "Copyright (c) Corvane Systems Ltd.\nAll rights reserved.", 12,
             50);
    // Painting has to be finished before the image is turned into a pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}
