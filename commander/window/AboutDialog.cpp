// The about box.
#include "AboutDialog.h"

#include "CommanderSettings.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The family of the three embedded font files.
const char* const kDisplayFont = "Open Sans";

QFont DisplayFont(int pointSize, int weight)
{
    return QFont(kDisplayFont, pointSize, weight);
}

// Draws text from its top-left corner in a box as large as the font needs: a fixed box cuts the
// text when the font that is there runs wider than the one the box was measured for.
int DrawText(QPainter& painter, const QPoint& at, int minimumHeight, const QString& text, const QFont& font)
{
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect box(at, QSize(metrics.boundingRect(QRect(), 0, text).width() + 2,
                              std::max(minimumHeight, metrics.lineSpacing() * (text.count('\n') + 1))));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    return box.right() + 1;
}

} // namespace

EdyukAboutDialog::EdyukAboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutDialog");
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
    // Fixed at what the picture, the tab and the button need (572 x 487 with the form's fonts).
    grid->setSizeConstraint(QLayout::SetFixedSize);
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
    // The two parts of the name in one line that fits the picture, smaller when it would not.
    const QString lead = "Mig";
    const QString rest = QStringLiteral("rava Tavoro %1.%2").arg(major).arg(minor);
    int size = 42;
    while (size > 12 && 25 + QFontMetrics(DisplayFont(size, 63), &image).horizontalAdvance(lead) +
                                QFontMetrics(DisplayFont(size, 25), &image).horizontalAdvance(rest) >
                            image.width() - 25)
        --size;
    const int next = DrawText(painter, QPoint(25, 130), 84, lead, DisplayFont(size, 63));
    DrawText(painter, QPoint(next, 130), 84, rest, DisplayFont(size, 25));
    DrawText(painter, QPoint(25, 195), 30, QStringLiteral("build %3").arg(build), DisplayFont(21, 50));
    DrawText(painter, QPoint(25, 350), 30, "Copyright (c) Corvane Systems Ltd.\nAll rights reserved.",
             DisplayFont(12, 50));
    painter.end();
    return QPixmap::fromImage(image);
}
