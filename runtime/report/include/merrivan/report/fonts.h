#pragma once
// The fonts that forms and layouts name, mapped to the metric-compatible fonts
// installed with the program: Arial → Liberation Sans, Times New Roman → Liberation
// Serif, Courier New → Liberation Mono. Other families are passed to Qt unchanged.

#include <string>

#include <QFont>
#include <QString>

#include "merrivan/report/layout.h"

namespace merrivan::report {

QString installedFamily(const std::string& family);

// The QFont for `spec`, sized in points.
QFont fontFor(const FontSpec& spec);

}  // namespace merrivan::report
