// Draws the application icon for the hicolor theme: merrivan-icons DIR writes
// DIR/NxN/apps/org.merrivan.Merrivan.png for every size the theme lists. The drawing is vector
// work scaled to each size (a contact card on a rounded tile, with a follow-up flag), so every
// size is sharp; the output is the same on every run.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    // The tile: the forms' dark teal.
    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    p.fillPath(tile, QColor(0x00, 0x66, 0x70));

    // The card, a little tilted, with its lines of text.
    p.save();
    p.translate(128, 134);
    p.rotate(-6);
    QPainterPath card;
    card.addRoundedRect(QRectF(-88, -62, 176, 124), 14, 14);
    p.fillPath(card, QColor(0xf4, 0xf1, 0xe8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x66, 0x70));
    p.drawEllipse(QRectF(-70, -44, 44, 44));  // the contact's portrait
    p.setBrush(QColor(0x9a, 0xa5, 0xa8));
    p.drawRoundedRect(QRectF(-14, -40, 86, 12), 6, 6);
    p.drawRoundedRect(QRectF(-14, -16, 64, 12), 6, 6);
    p.drawRoundedRect(QRectF(-70, 16, 142, 12), 6, 6);
    p.drawRoundedRect(QRectF(-70, 38, 110, 12), 6, 6);
    p.restore();

    // The follow-up flag at the top right.
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(188, 30), QPointF(188, 112));
    QPainterPath flag;
    flag.moveTo(192, 32);
    flag.lineTo(236, 48);
    flag.lineTo(192, 66);
    flag.closeSubpath();
    p.fillPath(flag, QColor(0xf0, 0x8a, 0x24));
    p.end();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: merrivan-icons DIRECTORY\n", stderr);
        return 2;
    }
    for (int size : kSizes) {
        QString dir = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(dir) ||
            !drawIcon(size).save(dir + QStringLiteral("/org.merrivan.Merrivan.png"), "PNG")) {
            std::fprintf(stderr, "merrivan-icons: %s could not be written\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
