/*
 * Turns the form model's fonts, frames, pictures and mnemonic text into Qt fonts, pixmaps and
 * painter calls. The functions keep no state between calls, and those that take a painter leave
 * its font, pen and brush as they found them. frameWidth has to agree with what paintFrame draws,
 * because widgets inset their content by it.
 */
#include "src/widgets/object_style.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

#include "merrivan/report/fonts.h"

namespace merrivan::desktop {

QFont screenFont(const form::Font& font) {
    report::FontSpec spec;
    spec.family = font.family;
    spec.pointSize = font.points;
    spec.bold = font.bold;
    spec.italic = font.italic;
    // The pixel size set below replaces any point size this font carries. 8 points give 8 * 96 /
    // 72 + 0.5 = 11.17, cut to 11; the lower bound of 1 is there because Qt rejects a pixel size
    // of 0.
    QFont f = report::fontFor(spec);
    // Forms are laid out in fixed logical pixels (15 twips each, 96 to the inch), so their
    // fonts are sized in the same pixels: 10 points = 13 pixels, as on the forms' home desktop.
    f.setPixelSize(std::max(1, static_cast<int>(font.points * 96 / 72.0 + 0.5)));
    return f;
}

int frameWidth(form::FrameStyle frame) {
    switch (frame) {
        case form::FrameStyle::kNone:
            return 0;
        case form::FrameStyle::kLine:
            return 1;
        case form::FrameStyle::kInset:
        case form::FrameStyle::kRaised:
            return 2;
    }
    return 0;
}

void paintFrame(QPainter& painter, const QRect& rect, form::FrameStyle frame,
                const std::optional<form::Rgb>& colour) {
    if (frame == form::FrameStyle::kNone || rect.width() < 2 || rect.height() < 2) {
        return;
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's size each way, so a
    // 100-pixel width is passed as 99 and paints columns 0 to 99.
    QRect r = rect.adjusted(0, 0, -1, -1);
    if (frame == form::FrameStyle::kLine) {
        painter.setPen(colour ? toQColor(*colour) : QColor(Qt::black));
        painter.drawRect(r);
    } else {
        QColor light = Qt::white;
        QColor dark(128, 128, 128);
        QColor darker(64, 64, 64);
        bool inset = frame == form::FrameStyle::kInset;
        // The light comes from the top left: an inset edge is dark there, a raised one bright.
        // `colour` plays no part in 3D edges.
        QColor topLeft = inset ? dark : light;
        QColor bottomRight = inset ? light : darker;
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        QRect in = r.adjusted(1, 1, -1, -1);
        painter.setPen(inset ? darker : QColor(192, 192, 192));
        painter.drawLine(in.topLeft(), in.topRight());
        painter.drawLine(in.topLeft(), in.bottomLeft());
        painter.setPen(inset ? QColor(192, 192, 192) : dark);
        painter.drawLine(in.bottomLeft(), in.bottomRight());
        painter.drawLine(in.topRight(), in.bottomRight());
    }
    painter.restore();
}

QPixmap pixmapFor(const form::Picture& picture) {
    // Qt's own XPM reader takes the lines directly; going through the image-format
    // plug-ins would load every one of them at start-up.
    std::vector<const char*> lines;
    lines.reserve(picture.lines.size());
    // The pointers borrow from picture.lines, which must stay unchanged until QImage has read
    // them.
    for (const std::string& line : picture.lines) {
        lines.push_back(line.c_str());
    }
    if (lines.empty()) {
        return QPixmap();
    }
    return QPixmap::fromImage(QImage(lines.data()));
}

void drawUnderlinedText(QPainter& painter, const QRect& rect, Qt::Alignment align,
                        const QString& text, int underlinedLetter) {
    // 0 is the callers' way to ask for no underline; a position past the end is treated alike.
    if (underlinedLetter < 1 || underlinedLetter > text.size()) {
        painter.drawText(rect, static_cast<int>(align | Qt::TextSingleLine), text);
        return;
    }
    QString before = text.left(underlinedLetter - 1);
    QString letter = text.mid(underlinedLetter - 1, 1);
    QString after = text.mid(underlinedLetter);
    QFont plain = painter.font();
    QFont underlined = plain;
    underlined.setUnderline(true);
    QFontMetrics pm(plain);
    QFontMetrics um(underlined);
    int width =
        pm.horizontalAdvance(before) + um.horizontalAdvance(letter) + pm.horizontalAdvance(after);
    int x = rect.left();
    if (align & Qt::AlignHCenter) {
        x = rect.left() + (rect.width() - width) / 2;
    } else if (align & Qt::AlignRight) {
        x = rect.right() - width;
    }
    // drawText with a point takes the baseline, not the top: in a 20-pixel rect, a font 16 high
    // with ascent 12 gets 2 + 12 = 14. Without AlignTop the text is centred vertically.
    int y = rect.top() + (rect.height() - pm.height()) / 2 + pm.ascent();
    if (align & Qt::AlignTop) {
        y = rect.top() + pm.ascent();
    }
    painter.drawText(x, y, before);
    // Each piece is measured with the font that drew it, so the next one starts exactly where it
    // ended.
    x += pm.horizontalAdvance(before);
    painter.setFont(underlined);
    painter.drawText(x, y, letter);
    x += um.horizontalAdvance(letter);
    painter.setFont(plain);
    painter.drawText(x, y, after);
}

}  // namespace merrivan::desktop
