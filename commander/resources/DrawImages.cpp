// Draws the commander's pictures (window icon, button and tool-bar icons, about-box splash) into
// the folder given as the one argument, as PNG files named after their resource paths.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <functional>

namespace
{

using Painting = std::function<void(QPainter&)>;

// Paints one picture on its own canvas and answers whether the PNG was written. The folder must
// exist already, since QImage::save makes no folders; a missing one gives false.
bool Save(const QString& folder, const char* name, QSize size, const Painting& paint)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without this fill the parts that paint leaves alone
    // would hold random colours instead of being see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // Ends the painting before the image is read for saving; the painter would otherwise stay
    // active on it until the return.
    painter.end();
    return image.save(folder + "/" + name, "PNG");
}

const QColor kBlue(40, 96, 170);
const QColor kGreen(46, 150, 70);
const QColor kRed(190, 50, 45);

// The ring has its centre at (6.5, 6.5) and a radius of 4.5. The handle starts at (10, 10), about
// 4.95 from the centre, which is still inside the 2.5 wide ring stroke, so the two join without a
// gap.
void Glass(QPainter& p, const QColor& color)
{
    p.setPen(QPen(color, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 2, 9, 9));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
}

// Filled without a stroke, so the painter's pen plays no part. The tip at (14, 8) is level with
// the middle of the left edge, which runs from 2 to 14.
void Triangle(QPainter& p, const QColor& color)
{
    QPainterPath path;
    path.moveTo(4, 2);
    path.lineTo(14, 8);
    path.lineTo(4, 14);
    path.closeSubpath();
    p.fillPath(path, color);
}

// The level bar is drawn in both cases and plus adds the upright one. Both are 10 long and cross
// at (8, 8), the middle of a 16 by 16 icon.
void Letter(QPainter& p, bool plus)
{
    p.setPen(QPen(kBlue, 2.5));
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
    if (plus)
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
}

} // namespace

// No QGuiApplication is made: painting shapes on a QImage needs none, but drawing text would. Exit
// status 2 means a wrong call, 1 that at least one picture was not saved.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: DrawImages FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Glass, Triangle and Letter have their coordinates written for this size; a larger icon would
    // leave them in the top left corner.
    const QSize icon(16, 16);
    bool ok = true;
    // &= does not short-circuit, so a picture that fails to save does not keep the later ones from
    // being drawn.
    ok &= Save(folder, "Migrava.png", QSize(32, 32),
               [](QPainter& p)
               {
                   p.setBrush(kBlue);
                   p.setPen(Qt::NoPen);
                   p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
                   // The pen was off for the rounded square to leave it without an outline; the
                   // four strokes need it on again.
                   p.setPen(QPen(Qt::white, 3));
                   p.drawLine(QPointF(7, 24), QPointF(7, 8));
                   p.drawLine(QPointF(7, 8), QPointF(16, 18));
                   p.drawLine(QPointF(16, 18), QPointF(25, 8));
                   p.drawLine(QPointF(25, 8), QPointF(25, 24));
               });
    ok &= Save(folder, "search.png", icon, [](QPainter& p) { Glass(p, kBlue); });
    ok &= Save(folder, "find.png", icon, [](QPainter& p) { Glass(p, kGreen); });
    ok &= Save(folder, "start.png", icon, [](QPainter& p) { Triangle(p, kGreen); });
    ok &= Save(folder, "stop.png", icon, [](QPainter& p) { p.fillRect(QRectF(3, 3, 10, 10), kRed); });
    ok &= Save(folder, "translate.png", icon,
               [](QPainter& p)
               {
                   // Two arrows in opposite directions, each a shaft and one slanted stroke at its
                   // head: the upper points right to (14, 5), the lower left to (2, 11).
                   p.setPen(QPen(kBlue, 2));
                   p.drawLine(QPointF(2, 5), QPointF(14, 5));
                   p.drawLine(QPointF(11, 2), QPointF(14, 5));
                   p.drawLine(QPointF(14, 11), QPointF(2, 11));
                   p.drawLine(QPointF(5, 14), QPointF(2, 11));
               });
    ok &= Save(folder, "file.png", icon,
               [](QPainter& p)
               {
                   p.setPen(QPen(kBlue, 1.5));
                   p.setBrush(Qt::white);
                   p.drawRect(QRectF(2.5, 2.5, 11, 11));
                   // Painted after the white sheet, since the band has to cover the sheet's top 3
                   // units.
                   p.fillRect(QRectF(2.5, 2.5, 11, 3), kBlue);
               });
    ok &= Save(folder, "close.png", icon,
               [](QPainter& p)
               {
                   p.setPen(QPen(kRed, 2.5));
                   p.drawLine(QPointF(4, 4), QPointF(12, 12));
                   p.drawLine(QPointF(12, 4), QPointF(4, 12));
               });
    ok &= Save(folder, "Increase.png", icon, [](QPainter& p) { Letter(p, true); });
    ok &= Save(folder, "Decrease.png", icon, [](QPainter& p) { Letter(p, false); });
    // The size equals the fixed size of the about box's label, so the picture is shown there
    // unscaled.
    ok &= Save(folder, "splash_no_text.png", QSize(502, 396),
               [](QPainter& p)
               {
                   // Both gradient points have x = 0, so the colour changes from top to bottom
                   // only.
                   QLinearGradient sky(0, 0, 0, 396);
                   sky.setColorAt(0, QColor(18, 44, 86));
                   sky.setColorAt(1, QColor(40, 96, 170));
                   p.fillRect(QRect(0, 0, 502, 396), sky);
                   p.setPen(Qt::NoPen);
                   for (int i = 0; i < 6; ++i)
                   {
                       // Each ellipse is smaller and more opaque than the one before: i = 0 has
                       // alpha 18, centre (420, 300) and radii 150 by 90, i = 5 has alpha 48,
                       // centre (310, 340) and radii 50 by 30. From i = 8 on the radii would be
                       // negative.
                       p.setBrush(QColor(255, 255, 255, 18 + 6 * i));
                       p.drawEllipse(QPointF(420 - 22 * i, 300 + 8 * i), 150 - 20 * i, 90 - 12 * i);
                   }
                   p.fillRect(QRect(25, 235, 452, 3), QColor(255, 255, 255, 160));
               });
    return ok ? 0 : 1;
}
