#include "src/widgets/focus_ring.h"

#include <QComboBox>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPointer>

namespace merrivan::desktop {

void showFocusRing(QWidget* input) {
    // One ring for the program: it lives beside the widget it surrounds and goes with its form.
    static QPointer<QFocusFrame> ring;
    bool field =
        qobject_cast<QLineEdit*>(input) != nullptr || qobject_cast<QComboBox*>(input) != nullptr;
    if (!field) {
        if (ring) {
            ring->setWidget(nullptr);
        }
        return;
    }
    if (!ring) {
        ring = new QFocusFrame(input);
    }
    ring->setWidget(input);
}

}  // namespace merrivan::desktop
