// The monthly chart: what Qt Charts holds (read back series by series, not by pixels), and the
// three file formats it is written in.
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "merrivan/report/monthly_chart.h"
#include "merrivan/testing/pdf_text.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::report {
namespace {

// The rows hold entered, contacted and answered counts, in that order. November is all zeros so
// that the tests meet a month with no contacts, where a share answered would mean dividing by
// zero.
MonthlyChartData threeMonths() {
    return {"Job Search at a Glance, 10/1/2026 to 12/31/2026",
            {{"Oct 2026", 4, 3, 1}, {"Nov 2026", 0, 0, 0}, {"Dec 2026", 12, 8, 6}}};
}

// Gives null both when no axis lies on that side and when the axis there is of another type, since
// qobject_cast fails on a mismatch. Callers therefore assert the result before using it.
template <typename T>
T* onlyAxis(QChart& chart, Qt::Alignment where) {
    // The orientation alone cannot tell the count axis from the percent axis, as left and right
    // are both vertical; the loop settles it by alignment. Only AlignBottom selects the horizontal
    // axes, so AlignTop would find nothing here.
    QList<QAbstractAxis*> axes =
        chart.axes(where == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical);
    for (QAbstractAxis* axis : axes) {
        if (axis->alignment() == where) {
            return qobject_cast<T*>(axis);
        }
    }
    return nullptr;
}

TEST(MonthlyChart, BarsPerMonthAndTheShareAnsweredAsALine) {
    std::unique_ptr<QChart> chart = buildMonthlyChart(threeMonths());
    EXPECT_EQ(chart->title().toStdString(), "Job Search at a Glance, 10/1/2026 to 12/31/2026");
    // Asserted, not just expected, because the series are read by index below: the bars come
    // first, the line second.
    ASSERT_EQ(chart->series().size(), 2);
    auto* bars = qobject_cast<QBarSeries*>(chart->series()[0]);
    ASSERT_NE(bars, nullptr);
    struct Expected {
        const char* name;
        std::vector<double> values;
    };
    // These are the columns of threeMonths(), whose rows are months: Entered takes the first count
    // of each row, 4, 0 and 12.
    const Expected sets[] = {
        {"Entered", {4, 0, 12}}, {"Contacted", {3, 0, 8}}, {"Answered", {1, 0, 6}}};
    ASSERT_EQ(bars->count(), 3);
    for (int i = 0; i < 3; ++i) {
        QBarSet* set = bars->barSets()[i];
        SCOPED_TRACE(sets[i].name);
        EXPECT_EQ(set->label().toStdString(), sets[i].name);
        std::vector<double> values;
        for (int k = 0; k < set->count(); ++k) values.push_back(set->at(k));
        EXPECT_EQ(values, sets[i].values);
    }
    // No two bar sets look alike without colour: each has a fill of its own.
    EXPECT_NE(bars->barSets()[0]->brush(), bars->barSets()[1]->brush());
    EXPECT_NE(bars->barSets()[1]->brush(), bars->barSets()[2]->brush());
    EXPECT_NE(bars->barSets()[0]->brush(), bars->barSets()[2]->brush());

    // The share answered: a point for each month with contacts (33% and 75%), none for November.
    auto* share = qobject_cast<QLineSeries*>(chart->series()[1]);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->name().toStdString(), "Share answered (%)");
    // x is the month's place on the category axis, so December stays at 2 though November has no
    // point. y is a whole percent: 1 answered of 3 contacted is 33.3, held as 33.
    EXPECT_EQ(share->points(), (QList<QPointF>{{0, 33}, {2, 75}}));
    EXPECT_EQ(share->pen().style(), Qt::DashLine);

    auto* months = onlyAxis<QBarCategoryAxis>(*chart, Qt::AlignBottom);
    ASSERT_NE(months, nullptr);
    EXPECT_EQ(months->categories(), (QStringList{"Oct 2026", "Nov 2026", "Dec 2026"}));
    auto* counts = onlyAxis<QValueAxis>(*chart, Qt::AlignLeft);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->min(), 0);
    EXPECT_EQ(counts->max(), 12);  // steps of 2 up to the highest bar
    EXPECT_EQ(counts->tickInterval(), 2);
    auto* percent = onlyAxis<QValueAxis>(*chart, Qt::AlignRight);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->max(), 100);
    // Compares the axis pointers in order, the month axis first. A line attached to the count axis
    // instead would be drawn against a scale that ends at 12.
    EXPECT_EQ(share->attachedAxes(), (QList<QAbstractAxis*>{months, percent}));
}

TEST(MonthlyChart, TheCountAxisEndsOnARoundStep) {
    // Each case is the highest count, then the expected axis end and step. 10 still fits steps of
    // 1, while 11 moves to steps of 2 and ends at 12; 37 in steps of 5 ends at 40. Counts of 0 and
    // 3 share the shortest axis, 0 to 5.
    const std::pair<int, std::pair<int, int>> cases[] = {
        {0, {5, 1}}, {3, {5, 1}}, {10, {10, 1}}, {11, {12, 2}}, {37, {40, 5}}, {240, {250, 50}}};
    for (const auto& [highest, expected] : cases) {
        SCOPED_TRACE(highest);
        MonthlyChartData data{"t", {{"Jan 2026", highest, 0, 0}}};
        std::unique_ptr<QChart> chart = buildMonthlyChart(data);
        auto* counts = onlyAxis<QValueAxis>(*chart, Qt::AlignLeft);
        ASSERT_NE(counts, nullptr);
        EXPECT_EQ(counts->max(), expected.first);
        EXPECT_EQ(counts->tickInterval(), expected.second);
    }
}

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MonthlyChart, WrittenAsPngSvgOrPdfByTheExtension) {
    merrivan::testing::TempDir dir("merrivan-chart");
    ASSERT_TRUE(writeMonthlyChart(threeMonths(), dir.path() / "chart.png"));
    // An image that fails to load is null with size 0 × 0, so the size check also catches an
    // unreadable file.
    QImage png(QString::fromStdString((dir.path() / "chart.png").string()), "PNG");
    EXPECT_EQ(png.size(), QSize(1600, 1000));  // twice the chart's 800 × 500

    // The upper-case extension shows that the format is chosen without regard to case.
    ASSERT_TRUE(writeMonthlyChart(threeMonths(), dir.path() / "chart.SVG"));
    std::string svg = slurp(dir.path() / "chart.SVG");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("<title>Job Search at a Glance, 10/1/2026 to 12/31/2026</title>"),
              std::string::npos);

    ASSERT_TRUE(writeMonthlyChart(threeMonths(), dir.path() / "chart.pdf"));
    std::string pdf = merrivan::testing::pdfText(dir.path() / "chart.pdf");
    for (const char* text : {"Job Search at a Glance", "Nov 2026", "Entered", "Contacted",
                             "Answered", "Share answered (%)", "100%"}) {
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
    }

    Status other = writeMonthlyChart(threeMonths(), dir.path() / "chart.jpg");
    EXPECT_EQ(other.code(), ErrorCode::kInvalidValue);
    // The missing parent folder is not created: the write fails, and the message gives the full
    // path.
    Status nowhere = writeMonthlyChart(threeMonths(), dir.path() / "no-folder" / "chart.png");
    EXPECT_EQ(nowhere.code(), ErrorCode::kIo);
    EXPECT_EQ(nowhere.message(),
              (dir.path() / "no-folder" / "chart.png").string() + " could not be written.");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "chart.jpg"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().extension(), ".partial") << entry.path();  // none left behind
    }
}

}  // namespace
}  // namespace merrivan::report

// Charts are graphics widgets: a widgets application for the whole run.
int main(int argc, char** argv) {
    // Must come before QApplication is constructed, which is when Qt picks its platform plugin. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // the test list is read without CTest's variables
    }
    // Qt removes the arguments it recognises from argc and argv, and GoogleTest then parses the
    // rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
