// The application's forms stay readable whatever the desktop's palette: under a dark palette
// every text on every form stands at 4.5:1 or better against what it is drawn on, the forms'
// own colours and the colours of their native parts (edit lines, lists, choices) alike.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPalette>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "merrivan/desktop/form_view.h"
#include "merrivan/desktop/object_widget.h"
#include "merrivan/form/fdl.h"

namespace merrivan {
namespace {

// Judges legibility twice for each form the test lists: checkDrawnTexts walks the parsed
// description and carries the nearest colour beneath down the tree, while checkPalette reads the
// palettes of widgets in a FormView built from that same description. Both measure with contrast,
// which compares two luminances, and append what falls short to one shared list. The dark palette
// has to be in place before a view is built, and the old one is put back before the list is
// reported.
double luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // For #353535 each channel is 53/255 = 0.208, which the power branch turns into about 0.036;
    // the weights sum to 1, so a grey's luminance is that same 0.036.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The lighter colour goes on top, so the order of the arguments does not matter and the result
// runs from 1 for equal colours to 21 for black on white. White on #353535 gives 1.05 / 0.086,
// about 12.3.
double contrast(const QColor& a, const QColor& b) {
    double la = luminance(a);
    double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop palette, as dark desktop themes set it.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x5a, 0x5a, 0x5d));
    p.setColor(QPalette::ButtonText, Qt::white);
    // White on this blue comes to about 3.96:1, below the limit, so a checked widget that merely
    // inherits the desktop's highlight pair is reported.
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    return p;
}

// A parse error fails the test but yields an empty description, so the loop goes on to the
// remaining files.
form::FormDescription load(const std::string& file) {
    std::ifstream in(std::string(MERRIVAN_DIST_DIR) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    Result<form::FormDescription> d = form::parseFdl(text.str(), file);
    EXPECT_TRUE(d) << d.status().message();
    return d ? d.value() : form::FormDescription{};
}

struct Found {
    std::string where;
    double ratio;
};

void checkDrawnTexts(const form::ObjectDescription& object, std::optional<form::Rgb> under,
                     const std::string& form, std::vector<Found>& low) {
    // An object without a colour shows what lies beneath it; with nothing known on either level
    // the text is not judged.
    std::optional<form::Rgb> here = object.colour ? object.colour : under;
    if (object.kind == form::ObjectKind::kField && !object.colour) {
        here = form::Rgb{192, 192, 192};  // a field's frame is light grey unless it says
    }
    bool hasText = !object.label.empty() || !object.lines.empty();
    if (hasText && here && object.kind != form::ObjectKind::kPictureButton) {
        QColor text(object.textColour.red, object.textColour.green, object.textColour.blue);
        QColor back(here->red, here->green, here->blue);
        double r = contrast(text, back);
        if (r < 4.5) {
            low.push_back({form + " " + object.name + " text", r});
        }
    }
    for (const form::ObjectDescription& child : object.children) {
        checkDrawnTexts(child, here, form, low);
    }
}

void checkPalette(QWidget* w, const std::string& where, std::vector<Found>& low) {
    const QPalette& p = w->palette();
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::Text, QPalette::Base},
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight},
    };
    for (auto [fore, back] : pairs) {
        // Only the Active group counts; darkPalette sets its colours without naming a group, which
        // Qt applies to all of them.
        double r = contrast(p.color(QPalette::Active, fore), p.color(QPalette::Active, back));
        if (r < 4.5) {
            low.push_back({where + " " +
                               QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(fore) +
                               " on " + QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(back),
                           r});
        }
    }
}

TEST(FormContrast, EveryTextOnEveryFormIsReadableUnderADarkPalette) {
    QPalette before = QApplication::palette();
    QApplication::setPalette(darkPalette());
    std::vector<Found> low;
    for (const char* file : {"MERRIVAN.FDL", "MVMAIN.FDL", "SEEKBOX.FDL", "PAPERBOX.FDL",
                             "SUMUPBOX.FDL", "MVREPORT.FDL", "MVABOUT.FDL"}) {
        form::FormDescription d = load(file);
        checkDrawnTexts(d.page, std::nullopt, file, low);
        desktop::FormView view(d);
        for (desktop::ObjectWidget* w : view.objects()) {
            std::string where = std::string(file) + " " + w->formObjectName();
            checkPalette(w, where, low);
            for (QWidget* part : w->findChildren<QWidget*>()) {
                if (qobject_cast<QLineEdit*>(part) || qobject_cast<QComboBox*>(part) ||
                    qobject_cast<QAbstractButton*>(part)) {
                    checkPalette(part, where + " " + part->metaObject()->className(), low);
                }
            }
        }
    }
    // The palette is global to the process. The checks above record failures without leaving the
    // test, so this line is reached and later tests start from the old colours.
    QApplication::setPalette(before);
    for (const Found& f : low) {
        ADD_FAILURE() << f.where << " stands at " << f.ratio << ":1";
    }
    EXPECT_TRUE(low.empty());
}

}  // namespace
}  // namespace merrivan
