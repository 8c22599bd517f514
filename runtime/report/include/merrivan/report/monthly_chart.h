#pragma once
// The job search at a glance: per month, bars of the contacts entered, contacted and answered,
// and a line of the share answered (answered / contacted, in percent, on its own axis at the
// right), drawn with Qt Charts. Readable in black and white: the bars are told apart by their
// fill (black, a grey pattern, white) under black outlines, the line is black and dashed with
// a dot on each month; texts in Liberation Sans (Arial's metrics).
//
// Needs a Qt widgets application (charts are graphics widgets): writeMonthlyChart makes an
// offscreen one for the length of the call when the program has no Qt application; one that is
// not a widgets application is kState.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "merrivan/status.h"

class QChart;
class QPainter;
class QRectF;

namespace merrivan::report {

struct ChartMonth {
    std::string label;  // "Mar 2026"
    int entered = 0;
    int contacted = 0;
    int answered = 0;
};

struct MonthlyChartData {
    std::string title;  // "Job Search at a Glance, 3/1/2026 to 3/31/2026"
    std::vector<ChartMonth> months;
};

// The share answered of a month in percent, rounded to a whole number; nullopt with no contacts.
std::optional<double> answeredShare(const ChartMonth& month);

// The chart as Qt Charts holds it: three bar sets "Entered", "Contacted", "Answered" on the
// months' category axis with the count axis at the left, and the line "Share answered (%)" (one
// point per month with contacts, at the month's index) on a 0–100 axis at the right. The caller
// owns it; it belongs to no scene yet.
std::unique_ptr<QChart> buildMonthlyChart(const MonthlyChartData& data);

// Paints the chart into `area` (device coordinates of `painter`), scaled to fit. kState when the
// program's Qt application is not a widgets one.
Status paintMonthlyChart(const MonthlyChartData& data, QPainter& painter, const QRectF& area);

// True when `file` ends in .png, .svg or .pdf (any case): the formats writeMonthlyChart writes.
bool isMonthlyChartFile(const std::filesystem::path& file);

// Writes the chart to `file`, its format by the extension (any case): .png (1600 × 1000 pixels:
// an 800 × 500 chart at twice the scale), .svg, or .pdf (one letter landscape page). The file is
// written whole beside its place and renamed over it, or not at all. kInvalidValue for another
// extension; kIo naming the file when it cannot be written.
Status writeMonthlyChart(const MonthlyChartData& data, const std::filesystem::path& file);

}  // namespace merrivan::report
