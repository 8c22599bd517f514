/*
 * Builds the forms' light palette from fixed colours, taking nothing from the application's
 * palette. Five named colours cover the main roles; the in-between shades are given where they are
 * set.
 */
#include "src/widgets/form_palette.h"

namespace merrivan::desktop {

QPalette formPalette() {
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor grey(192, 192, 192);
    const QColor dark(128, 128, 128);
    const QColor navy(0, 0, 128);
    QPalette p;
    // QPalette keeps its own colours for each group. Active and Inactive get the same ones, so a
    // form looks alike when its window loses activation; Disabled differs only in the roles that
    // take `text`.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        bool disabled = group == QPalette::Disabled;
        // Disabled text stays dark enough to read on grey (a read-only list, 7:1).
        QColor text = disabled ? QColor(64, 64, 64) : black;
        p.setColor(group, QPalette::Window, grey);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, white);
        p.setColor(group, QPalette::AlternateBase, grey);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, QColor(96, 96, 96));
        p.setColor(group, QPalette::Button, grey);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, white);
        p.setColor(group, QPalette::Light, white);
        p.setColor(group, QPalette::Midlight, QColor(224, 224, 224));
        p.setColor(group, QPalette::Mid, QColor(160, 160, 160));
        p.setColor(group, QPalette::Dark, dark);
        p.setColor(group, QPalette::Shadow, black);
        p.setColor(group, QPalette::Highlight, navy);
        p.setColor(group, QPalette::HighlightedText, white);
        p.setColor(group, QPalette::Link, navy);
        p.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
        p.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        // Plain black rather than `text`, so a tip on its pale base reads the same in the disabled
        // group.
        p.setColor(group, QPalette::ToolTipText, black);
    }
    return p;
}

}  // namespace merrivan::desktop
