// Drawn pictures of the wizard.
#include "WzdPictures.h"

#include <QLinearGradient>
#include <QPainter>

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
    font.setPixelSize(size * 3 / 4);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, "M");
    return QIcon(picture);
}
