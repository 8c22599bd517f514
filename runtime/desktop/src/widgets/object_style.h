#pragma once
// How the form model's colours, fonts, frames and pictures look on screen.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>

#include <optional>

#include "merrivan/form/fdl.h"

class QPainter;

namespace merrivan::desktop {

inline QColor toQColor(const form::Rgb& c) {
    return QColor(c.red, c.green, c.blue);
}

// The screen font for a form font (Arial → Liberation Sans, Times New Roman → Liberation Serif).
QFont screenFont(const form::Font& font);

// Paints `frame` just inside `rect`: a one-pixel line, or a two-pixel 3D edge.
void paintFrame(QPainter& painter, const QRect& rect, form::FrameStyle frame,
                const std::optional<form::Rgb>& colour);

// How much of a widget's edge its frame takes, in pixels.
int frameWidth(form::FrameStyle frame);

// The picture as a pixmap (null when Qt cannot read it).
QPixmap pixmapFor(const form::Picture& picture);

// Draws `text` in `rect` with its `underlinedLetter`-th letter (from 1) underlined,
// the way a mnemonic is shown.
void drawUnderlinedText(QPainter& painter, const QRect& rect, Qt::Alignment align,
                        const QString& text, int underlinedLetter);

}  // namespace merrivan::desktop
