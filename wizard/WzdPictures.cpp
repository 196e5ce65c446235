// Drawn pictures of the wizard.
#include "WzdPictures.h"

#include <QLinearGradient>
#include <QPainter>

// Paints the wizard's pictures in memory with QPainter, at fixed sizes and in colours set in the
// code, so no image file is read. Each function fills a new pixmap, draws on it and returns it by
// value, with no state shared between calls. Pixmaps need a running QGuiApplication, so call these
// only once it exists.
QPixmap LoadWatermark()
{
    QPixmap picture(164, 314);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0, QColor(24, 64, 120));
    gradient.setColorAt(1, QColor(110, 160, 210));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(16);
    painter.setFont(font);
    painter.drawText(picture.rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop, "Migrava");
    return picture;
}

QIcon LoadWizardIcon(int id)
{
    const int size = id == 129 ? 32 : 16;
    QPixmap picture(size, size);
    picture.fill(QColor(24, 64, 120));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // Integer arithmetic: 24 pixels for the large icon, 12 for the small one.
    font.setPixelSize(size * 3 / 4);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, "M");
    return QIcon(picture);
}

QPixmap LoadDatabaseBitmap(int id)
{
    QPixmap picture(96, 128);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor body = id == 543 ? QColor(40, 130, 70) : QColor(24, 64, 120);
    painter.setBrush(body);
    painter.setPen(body.darker());
    painter.drawRect(8, 20, 80, 88);
    // Drawn from the bottom up so that each disc covers part of the one below. The lighter lid
    // comes last, centred on the body's top edge at y 20.
    for (int y : {108, 78, 48})
        painter.drawEllipse(8, y - 12, 80, 24);
    painter.setBrush(body.lighter(150));
    painter.drawEllipse(8, 8, 80, 24);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(8, 56, 80, 40), Qt::AlignCenter, id == 543 ? "Target" : "Source");
    return picture;
}

// The hue is the number times 37, wrapped at 360: 10 gives 370 and so hue 10. As 37 and 360 share
// no factor, hues repeat only after 360 numbers.
QPixmap LoadTreeImage(int number)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Odd numbers are objects (a page), even ones folders (a tab); each number has its own hue.
    const QColor colour = QColor::fromHsv((number * 37) % 360, 160, 200);
    painter.setPen(colour.darker(160));
    painter.setBrush(colour);
    if (number % 2 == 0)
        painter.drawRect(1, 4, 13, 10);
    else
        painter.drawRect(3, 1, 10, 13);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(8);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(number));
    return picture;
}
