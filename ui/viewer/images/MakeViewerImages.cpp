// Draws the viewer's nine 16 x 16 toolbar pictures into PNG files: MakeViewerImages FOLDER.
// The pictures are committed; run this only to change them.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor Outline(40, 40, 40);
const QColor Blue(30, 90, 200);

void Disk(QPainter& p) {
    p.setPen(QPen(QColor(20, 40, 110), 1));
    p.setBrush(QColor(50, 90, 190));
    // Half-pixel edges let a pen of width 1 fill whole pixels: the line at 1.5 covers 1 to 2, so
    // antialiasing does not blur it.
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(QRectF(4, 2, 8, 5)); // label
    p.setBrush(QColor(180, 180, 190));
    p.drawRect(QRectF(5, 10, 6, 4)); // shutter
    p.setBrush(QColor(50, 90, 190));
    p.drawRect(QRectF(9, 11, 1.5, 2));
}

// Adding dy to every y moves the whole drawing; a negative value moves it up.
void Binoculars(QPainter& p, double dy = 0) {
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(70, 70, 80));
    p.drawRoundedRect(QRectF(1.5, 5.5 + dy, 5, 8), 1.5, 1.5);
    p.drawRoundedRect(QRectF(9.5, 5.5 + dy, 5, 8), 1.5, 1.5);
    p.drawRect(QRectF(6.5, 7.5 + dy, 3, 3));
    p.setBrush(QColor(110, 170, 230));
    p.drawEllipse(QRectF(2.5, 10 + dy, 3, 3));
    p.drawEllipse(QRectF(10.5, 10 + dy, 3, 3));
    p.setBrush(QColor(120, 120, 130));
    p.drawRect(QRectF(2.5, 2.5 + dy, 3, 3));
    p.drawRect(QRectF(10.5, 2.5 + dy, 3, 3));
}

void Scissors(QPainter& p) {
    p.setPen(QPen(QColor(120, 120, 130), 1.5, Qt::SolidLine, Qt::RoundCap));
    // The blades cross at (8, 7), and each ends at the corner of the box round the opposite
    // handle.
    p.drawLine(QPointF(4, 1), QPointF(10, 10));
    p.drawLine(QPointF(12, 1), QPointF(6, 10));
    p.setPen(QPen(QColor(200, 30, 30), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 10, 4, 4.5));
    p.drawEllipse(QRectF(10, 10, 4, 4.5));
}

void Page(QPainter& p, QRectF r) {
    p.setPen(QPen(Outline, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 160), 1));
    // Text lines start 2.5 below the top and stop short of the bottom edge: a page from 1.5 to
    // 11.5 gets lines at 4, 6, 8 and 10.
    for (double y = r.top() + 2.5; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void TwoPages(QPainter& p) {
    // The white fill is opaque, so the page drawn second covers part of the first.
    Page(p, QRectF(1.5, 1.5, 8, 10));
    Page(p, QRectF(6.5, 4.5, 8, 10));
}

void Clipboard(QPainter& p) {
    p.setPen(QPen(QColor(90, 60, 20), 1));
    p.setBrush(QColor(190, 140, 70));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    p.setBrush(QColor(160, 160, 170));
    p.drawRect(QRectF(4.5, 1.5, 4, 2));
    Page(p, QRectF(6.5, 6.5, 8, 8));
}

// A blue circle with an arrow turning one way round it.
void Circle(QPainter& p, bool clockwise) {
    p.save();
    // The other direction is the same drawing mirrored: x becomes 16 - x, so the arrowhead needs
    // no second set of points.
    if (!clockwise) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(Blue, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // The arc runs clockwise from the top-left round to the left.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 150 * 16, -280 * 16);
    // Qt measures arc angles in sixteenths of a degree, anticlockwise from three o'clock, hence
    // the negative span. The arc ends at -130 degrees; as y grows downwards, the sine is
    // subtracted, giving about (4.5, 12.2) for the arrowhead.
    const double a = (150 - 280) * M_PI / 180.0; // the arc's end
    const QPointF end(8 + 5.5 * std::cos(a), 8 - 5.5 * std::sin(a));
    QPainterPath head;
    head.moveTo(end + QPointF(-3.2, -1.5));
    head.lineTo(end + QPointF(2.6, -2.2));
    head.lineTo(end + QPointF(0.4, 3.2));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawPath(head);
    p.restore();
}

void BinocularsArrow(QPainter& p) {
    // Moved up by one pixel; the arrow is then painted over the lower right.
    Binoculars(p, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 150, 40));
    QPainterPath arrow;
    arrow.moveTo(9, 12);
    arrow.lineTo(13, 12);
    arrow.lineTo(13, 10);
    arrow.lineTo(16, 13);
    arrow.lineTo(13, 16);
    arrow.lineTo(13, 14);
    arrow.lineTo(9, 14);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void BinocularsPage(QPainter& p) {
    Page(p, QRectF(7.5, 6.5, 8, 9));
    p.save();
    // At three quarters of their size the binoculars end near x = 11, overlapping the page's left
    // part but leaving the rest visible.
    p.scale(0.75, 0.75);
    Binoculars(p);
    p.restore();
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: MakeViewerImages FOLDER\n");
        return 2;
    }
    // The position in this array is the file's name: Disk becomes 0.png and the anticlockwise
    // circle 8.png. Reordering renames the pictures, and the loop's count must match the array.
    // Binoculars needs a lambda because a std::function cannot use its default argument.
    const std::function<void(QPainter&)> pictures[] = {
        Disk,
        [](QPainter& p) { Binoculars(p); },
        Scissors,
        TwoPages,
        Clipboard,
        [](QPainter& p) { Circle(p, true); },
        BinocularsArrow,
        BinocularsPage,
        [](QPainter& p) { Circle(p, false); },
    };
    for (int i = 0; i < 9; ++i) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so the background must be cleared before
        // painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        pictures[i](painter);
        // Painting must be finished before the image is saved.
        painter.end();
        const QString name =
            QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(argv[1])).arg(i);
        // The folder must already exist, since save does not create it. The first failure ends the
        // run, leaving the pictures written so far in place.
        if (!image.save(name)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
