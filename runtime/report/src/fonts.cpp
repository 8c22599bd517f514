/*
 * Turns a layout's font description into a QFont. The family name is first swapped for an
 * installed equivalent, and the resulting name then picks the style hint Qt goes by when that
 * family is missing.
 */
#include "merrivan/report/fonts.h"

#include <QStringList>

namespace merrivan::report {

// Blanks around the name and letter case are ignored, so " courier new " gives Liberation Mono. A
// family outside the three groups comes back trimmed but otherwise as written.
QString installedFamily(const std::string& family) {
    QString f = QString::fromStdString(family).trimmed();
    if (f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Sans");
    }
    if (f.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("Times"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Serif");
    }
    if (f.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Mono");
    }
    return f;
}

QFont fontFor(const FontSpec& spec) {
    QFont font(installedFamily(spec.family));
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    // Families that are not mapped keep this hint, even serif ones.
    font.setStyleHint(QFont::SansSerif);
    if (font.family() == QLatin1String("Liberation Serif")) {
        font.setStyleHint(QFont::Serif);
    } else if (font.family() == QLatin1String("Liberation Mono")) {
        font.setStyleHint(QFont::Monospace);
    }
    return font;
}

}  // namespace merrivan::report
