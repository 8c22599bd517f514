/*
 * Builds the monthly chart as a QChart and renders it to PNG, SVG, PDF or a caller's painter.
 * buildMonthlyChart sets up the series and axes; ChartScene takes its result, fixes it at 800 by
 * 500 units and scales it into the rectangle a painter offers. writeMonthlyChart checks the
 * extension, sees to a widgets application, lets the paint function for the format fill a partial
 * file, and renames that into place. The PDF route goes through paintMonthlyChart, the same entry
 * used by callers with their own painter.
 */
#include "merrivan/report/monthly_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

#include "merrivan/report/fonts.h"
#include "src/headless_gui.h"

namespace merrivan::report {

namespace {

constexpr QSizeF kChartSize(800, 500);  // logical size: a PNG is drawn at twice this

QFont chartFont(int points, bool bold = false) {
    QFont font(installedFamily("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The set has no owner until a QBarSeries takes it with append(). The black outline keeps a white
// fill visible on the white background.
QBarSet* barSet(const char* name, Qt::BrushStyle style, const QColor& fill) {
    auto* set = new QBarSet(QString::fromLatin1(name));
    set->setBrush(QBrush(fill, style));
    set->setPen(QPen(Qt::black, 1));
    set->setLabelColor(Qt::black);
    return set;
}

// The count axis: whole numbers in steps of 1, 2 or 5 times a power of ten, at most ten of them,
// ending on the first step at or above the highest bar (5 at the least).
struct CountScale {
    int top;
    int step;
};
// The floor of 5 keeps the axis from shrinking to nothing when all counts are zero. The loop takes
// the first step that reaches the highest bar in ten intervals: for 37, limits 10 and 20 are too
// low and 50 is enough, so the step is 5, and the division rounds the top up to (37 + 4) / 5 * 5 =
// 40. For 120 the first round fails, power becomes 10, and the limit 200 gives step 20 and top
// 120.
CountScale countScale(const MonthlyChartData& data) {
    int highest = 0;
    for (const ChartMonth& m : data.months) {
        highest = std::max({highest, m.entered, m.contacted, m.answered});
    }
    highest = std::max(highest, 5);
    int step = 1;
    for (int power = 1;; power *= 10) {
        if (highest <= 10 * power) {
            step = power;
            break;
        }
        if (highest <= 20 * power) {
            step = 2 * power;
            break;
        }
        if (highest <= 50 * power) {
            step = 5 * power;
            break;
        }
    }
    return {(highest + step - 1) / step * step, step};
}

// The scene the chart is drawn from; it owns the chart.
struct ChartScene {
    explicit ChartScene(const MonthlyChartData& data) {
        // The scene takes ownership of the released pointer in addItem and deletes the chart with
        // itself.
        QChart* chart = buildMonthlyChart(data).release();
        chart->resize(kChartSize);
        scene.addItem(chart);
    }
    void render(QPainter& painter, const QRectF& target) {
        // The source rectangle is given outright, so the scale follows the fixed chart size and
        // not the bounds of the scene's items.
        scene.render(&painter, target, QRectF(QPointF(0, 0), kChartSize), Qt::KeepAspectRatio);
    }
    QGraphicsScene scene;
};

Status notWidgets() {
    return Status::error(ErrorCode::kState,
                         "The chart needs a Qt widgets application, and this program has another.");
}

bool isWidgetsApplication() {
    // The cast gives null for a null instance too, so this is false without any application as
    // well as with a plain QCoreApplication or QGuiApplication.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

std::string lowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool paintPng(const MonthlyChartData& data, const QString& path) {
    QImage image((kChartSize * 2).toSize(), QImage::Format_RGB32);
    // With ratio 2 the painter works in 800 × 500 logical units over 1600 × 1000 pixels, which is
    // why the target below is kChartSize undoubled.
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        // This scope ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ChartScene scene(data);
        scene.render(painter, QRectF(QPointF(0, 0), kChartSize));
    }
    return image.save(path, "PNG");
}

bool paintSvg(const MonthlyChartData& data, const QString& path) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(kChartSize.toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), kChartSize));
    svg.setTitle(QString::fromStdString(data.title));
    svg.setDescription(QStringLiteral("Merrivan"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        return false;
    }
    ChartScene scene(data);
    scene.render(painter, QRectF(QPointF(0, 0), kChartSize));
    return painter.end();
}

bool paintPdf(const MonthlyChartData& data, const QString& path) {
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Merrivan"));
    writer.setTitle(QString::fromStdString(data.title));
    writer.setResolution(600);
    // Letter landscape less half an inch (36 points) on each side leaves 10 by 7.5 inches, or 6000
    // by 4500 dots at 600 dpi. The chart keeps its 8:5 shape, so it fills the width at 6000 by
    // 3750.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                     QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    Status painted = paintMonthlyChart(
        data, painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())));
    // end() stands first so that the page is finished even when painting failed; both must
    // succeed.
    return painter.end() && painted;
}

}  // namespace

std::optional<double> answeredShare(const ChartMonth& month) {
    if (month.contacted == 0) {
        return std::nullopt;
    }
    // 100.0 forces floating-point division: 3 answered of 7 contacted is 42.86, rounded to 43.
    return std::round(100.0 * month.answered / month.contacted);
}

std::unique_ptr<QChart> buildMonthlyChart(const MonthlyChartData& data) {
    auto chart = std::make_unique<QChart>();
    // The chart is painted right after it is built, with no event loop running in between, so an
    // animation would be caught before its end.
    chart->setAnimationOptions(QChart::NoAnimation);
    // Applying a theme overwrites earlier styling, so it comes before the fonts and brushes.
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundBrush(Qt::white);
    chart->setTitle(QString::fromStdString(data.title));
    chart->setTitleFont(chartFont(14, true));
    chart->setTitleBrush(Qt::black);

    QBarSet* entered = barSet("Entered", Qt::SolidPattern, Qt::black);
    QBarSet* contacted = barSet("Contacted", Qt::Dense4Pattern, Qt::black);
    QBarSet* answered = barSet("Answered", Qt::SolidPattern, Qt::white);
    QStringList labels;
    auto* share = new QLineSeries;
    share->setName(QStringLiteral("Share answered (%)"));
    share->setPen(QPen(Qt::black, 2.5, Qt::DashLine));
    share->setPointsVisible(true);
    share->setMarkerSize(8);
    share->setColor(Qt::black);
    for (std::size_t i = 0; i < data.months.size(); ++i) {
        const ChartMonth& m = data.months[i];
        labels << QString::fromStdString(m.label);
        *entered << m.entered;
        *contacted << m.contacted;
        *answered << m.answered;
        // A month without contacts gets no point, yet the others keep their own index as x, so
        // each dot stays over its category. With contacts in months 0 and 2 only, the line runs
        // straight from x = 0 to x = 2.
        if (std::optional<double> s = answeredShare(m)) {
            share->append(static_cast<double>(i), *s);
        }
    }
    auto* bars = new QBarSeries;
    bars->append(entered);
    bars->append(contacted);
    bars->append(answered);
    chart->addSeries(bars);
    chart->addSeries(share);

    auto* months = new QBarCategoryAxis;
    months->append(labels);
    auto* counts = new QValueAxis;
    const CountScale scale = countScale(data);
    counts->setRange(0, scale.top);
    counts->setTickType(QValueAxis::TicksDynamic);
    counts->setTickAnchor(0);
    counts->setTickInterval(scale.step);
    counts->setLabelFormat(QStringLiteral("%d"));
    counts->setTitleText(QStringLiteral("Contacts"));
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    // Five ticks put the labels at 0, 25, 50, 75 and 100.
    percent->setTickCount(5);
    percent->setLabelFormat(QStringLiteral("%d%%"));
    percent->setTitleText(QStringLiteral("Share answered"));
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(months), static_cast<QAbstractAxis*>(counts),
          static_cast<QAbstractAxis*>(percent)}) {
        axis->setLabelsFont(chartFont(9));
        axis->setLabelsBrush(Qt::black);
        axis->setTitleFont(chartFont(10));
        axis->setTitleBrush(Qt::black);
        axis->setLinePenColor(Qt::black);
        axis->setGridLineColor(QColor(190, 190, 190));
    }
    // Only the count axis draws horizontal grid lines; those of the percent axis would fall at
    // other heights.
    percent->setGridLineVisible(false);
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(counts, Qt::AlignLeft);
    chart->addAxis(percent, Qt::AlignRight);
    // A series can be attached only to axes already added to its chart, so this follows addSeries
    // and addAxis. Both series share the month axis, but each has its own vertical scale.
    bars->attachAxis(months);
    bars->attachAxis(counts);
    share->attachAxis(months);
    share->attachAxis(percent);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(chartFont(9));
    chart->legend()->setLabelColor(Qt::black);
    return chart;
}

Status paintMonthlyChart(const MonthlyChartData& data, QPainter& painter, const QRectF& area) {
    if (!isWidgetsApplication()) {
        return notWidgets();
    }
    ChartScene scene(data);
    scene.render(painter, area);
    return Status::ok();
}

bool isMonthlyChartFile(const std::filesystem::path& file) {
    const std::string ext = lowerExtension(file);
    return ext == ".png" || ext == ".svg" || ext == ".pdf";
}

Status writeMonthlyChart(const MonthlyChartData& data, const std::filesystem::path& file) {
    const std::string ext = lowerExtension(file);
    if (!isMonthlyChartFile(file)) {
        return Status::error(ErrorCode::kInvalidValue,
                             "The chart file must end in .png, .svg or .pdf: " + file.string());
    }
    // Declared before any chart or painter, so it outlives them all. It adds nothing when some Qt
    // application exists, hence the check that follows.
    HeadlessGui gui;
    if (!isWidgetsApplication()) {
        return notWidgets();
    }
    // Beside its place under a name of its own (the writers pick the format by what we call,
    // not by the name), then renamed over it.
    std::filesystem::path partial = file;
    partial += ".partial";
    const QString path = QString::fromStdString(partial.string());
    bool painted = ext == ".png"   ? paintPng(data, path)
                   : ext == ".svg" ? paintSvg(data, path)
                                   : paintPdf(data, path);
    std::error_code ec;
    // A painter can report success though the disk holds nothing, so the partial file must exist
    // and have content before it may replace the old chart.
    if (painted && std::filesystem::exists(partial, ec) &&
        std::filesystem::file_size(partial, ec) > 0) {
        std::filesystem::rename(partial, file, ec);
        if (!ec) {
            return Status::ok();
        }
    }
    // Reached when painting, the size check or the rename fails; an earlier chart at the final
    // path is left as it was.
    std::filesystem::remove(partial, ec);
    return Status::error(ErrorCode::kIo, file.string() + " could not be written.");
}

}  // namespace merrivan::report
