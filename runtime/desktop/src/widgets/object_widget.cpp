/*
 * Turns the descriptions of a form's objects into Qt widgets. The base class sets the geometry and
 * paints background and frame; texts and bitmaps then paint their own content, while fields,
 * choices and buttons place a Qt control inside themselves and hand it out through inputWidget().
 * Values, carets and labels are pushed in through the show methods, and shownValue() reads back
 * what is on screen. A field also shrinks its fonts to suit its box, and its layout and painting
 * share the label size found there.
 */
#include "merrivan/desktop/object_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>

#include "merrivan/desktop/main_window.h"
#include "merrivan/form/object.h"
#include "src/widgets/object_style.h"

namespace merrivan::desktop {
namespace {

// Gives the horizontal half only; callers add AlignVCenter or AlignTop. Left is also the result
// for a value outside the enumeration.
Qt::Alignment toQt(form::Align a) {
    switch (a) {
        case form::Align::kCentre:
            return Qt::AlignHCenter;
        case form::Align::kRight:
            return Qt::AlignRight;
        case form::Align::kLeft:
            break;
    }
    return Qt::AlignLeft;
}

// Works on its own copy of the palette. setColor without a group writes all three groups, so
// enabled and disabled text get the same colour. Without `base` the background roles stay as they
// came.
QPalette paletteWith(QPalette p, const form::Rgb& text, const std::optional<form::Rgb>& base) {
    p.setColor(QPalette::WindowText, toQColor(text));
    p.setColor(QPalette::Text, toQColor(text));
    p.setColor(QPalette::ButtonText, toQColor(text));
    if (base) {
        p.setColor(QPalette::Base, toQColor(*base));
        p.setColor(QPalette::Window, toQColor(*base));
    }
    return p;
}

}  // namespace

// The geometry is set here, before the derived constructors run: they lay out their inner controls
// from rect(), width() and height().
ObjectWidget::ObjectWidget(const form::ObjectDescription& object, QWidget* parent)
    : QWidget(parent),
      name_(object.name),
      kind_(object.kind),
      colour_(object.colour),
      textColour_(object.textColour),
      frame_(object.frame),
      frameColour_(object.frameColour) {
    setObjectName(QString::fromStdString(object.name));
    setGeometry(pixels(object.at.x), pixels(object.at.y), pixels(object.at.width),
                pixels(object.at.height));
}

// Called first in the paint events, so that content lands on top. Without a colour nothing is
// filled and what lies behind the widget shows through; the frame comes after the fill, which
// would otherwise cover it.
void ObjectWidget::paintBackgroundAndFrame(QPainter& painter) {
    if (colour_) {
        painter.fillRect(rect(), toQColor(*colour_));
    }
    paintFrame(painter, rect(), frame_, frameColour_);
}

BoxWidget::BoxWidget(const form::ObjectDescription& object, QWidget* parent)
    : ObjectWidget(object, parent) {}

void BoxWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackgroundAndFrame(painter);
}

TextWidget::TextWidget(const form::ObjectDescription& object, QWidget* parent)
    : ObjectWidget(object, parent), lines_(object.lines), font_(object.font), align_(object.align) {
    // A description with only a label becomes a text of one line. With neither, lines_ stays empty
    // and only background and frame are painted.
    if (lines_.empty() && !object.label.empty()) {
        lines_.push_back(object.label);
    }
    fitText();
}

void TextWidget::fitText() {
    // A transparent text whose letters need more room than its box is widened (about its
    // alignment) rather than cut off: nothing behind it is covered, and no word is lost.
    if (colour_ || frame_ != form::FrameStyle::kNone || lines_.empty()) {
        return;
    }
    QFontMetrics fm(screenFont(font_));
    int need = 0;
    for (const std::string& line : lines_) {
        need = std::max(need, fm.horizontalAdvance(QString::fromStdString(line)) + 1);
    }
    // The last line needs its full height, the ones before it one line spacing each, which matches
    // the steps in paintEvent. Three lines with spacing 16 and height 15 need 2 * 16 + 15 = 47
    // pixels.
    int needHeight = lines_.size() == 1
                         ? fm.height()
                         : fm.lineSpacing() * static_cast<int>(lines_.size() - 1) + fm.height();
    QRect g = geometry();
    if (need > g.width()) {
        int extra = need - g.width();
        if (align_ == form::Align::kCentre) {
            // The two halves must add up to `extra` even when it is odd: for 5, the left edge
            // moves out by 2 and the right edge by 3.
            g.adjust(-extra / 2, 0, extra - extra / 2, 0);
        } else if (align_ == form::Align::kRight) {
            g.adjust(-extra, 0, 0, 0);
        } else {
            g.adjust(0, 0, extra, 0);
        }
    }
    // Extra height is added at the bottom; the top edge stays where the form put it.
    if (needHeight > g.height()) {
        g.setHeight(needHeight);
    }
    setGeometry(g);
}

void TextWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackgroundAndFrame(painter);
    painter.setFont(screenFont(font_));
    painter.setPen(toQColor(textColour_));
    int inset = frameWidth(frame_);
    QRect area = rect().adjusted(inset, inset, -inset, -inset);
    QFontMetrics fm(painter.font());
    if (lines_.size() == 1) {
        drawUnderlinedText(painter, area, toQt(align_) | Qt::AlignVCenter,
                           QString::fromStdString(lines_[0]), font_.underlinedLetter);
        return;
    }
    int y = area.top();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        QRect line(area.left(), y, area.width(), fm.height());
        // The underlined letter is counted within the first line; later lines pass 0, which
        // matches no letter because counting starts at 1.
        drawUnderlinedText(painter, line, toQt(align_) | Qt::AlignTop,
                           QString::fromStdString(lines_[i]), i == 0 ? font_.underlinedLetter : 0);
        y += fm.lineSpacing();
    }
}

// A negative label width is kept as -1 and means "measure the label's text"; zero or more is a
// fixed width in pixels.
FieldWidget::FieldWidget(const form::ObjectDescription& object, QWidget* parent)
    : ObjectWidget(object, parent),
      label_(object.label),
      font_(object.font),
      dataFont_(object.dataFont),
      align_(object.align),
      labelWidth_(object.labelWidth < 0 ? -1 : pixels(object.labelWidth)) {
    // A field without a colour is painted grey, whereas other objects without one stay
    // transparent.
    if (!colour_) {
        colour_ = form::Rgb{192, 192, 192};
    }
    QFont data = screenFont(object.dataFont);
    QPalette palette = paletteWith(this->palette(), object.textColour, object.editColour);
    if (object.kind == form::ObjectKind::kList) {
        list_ = new QComboBox(this);
        list_->setObjectName(QString::fromStdString(object.name + ".list"));
        for (const std::string& item : object.items) {
            list_->addItem(QString::fromStdString(item));
        }
        list_->setFont(data);
        list_->setPalette(palette);
        // QComboBox has no read-only state, so a read-only list is a disabled one.
        list_->setEnabled(!object.readOnly);
    } else {
        edit_ = new QLineEdit(this);
        edit_->setObjectName(QString::fromStdString(object.name + ".edit"));
        edit_->setFrame(false);
        edit_->setFont(data);
        edit_->setPalette(palette);
        edit_->setAutoFillBackground(true);
        // Record number and record count fields start read-only whatever the description says.
        edit_->setReadOnly(object.readOnly || object.binding == form::Binding::kRecordNumber ||
                           object.binding == form::Binding::kRecordCount);
        if (object.textLength > 0) {
            edit_->setMaxLength(object.textLength);
        }
        edit_->setText(QString::fromStdString(object.value));
        edit_->setCursorPosition(0);  // a long value shows its start, not its end
        // Clipboard and the context menu would change the text behind the form's back.
        edit_->setContextMenuPolicy(Qt::NoContextMenu);
    }
    placeEditArea();
}

// The constructor creates either edit_ or list_, and the other methods test edit_ to learn which.
// The casts give both branches one pointer type.
QWidget* FieldWidget::inputWidget() {
    return edit_ != nullptr ? static_cast<QWidget*>(edit_) : static_cast<QWidget*>(list_);
}

void FieldWidget::showValue(const std::string& value) {
    if (!fitted_ && object() != nullptr) {
        placeEditArea();  // the live object's type is known now: the fonts are fitted to it
    }
    QString v = QString::fromStdString(value);
    if (edit_ != nullptr) {
        // Setting an equal text again would needlessly lose the caret and the selection.
        if (edit_->text() != v) {
            // Shown from its first character; the focused field's caret is placed after this.
            edit_->setText(v);
            edit_->setCursorPosition(0);
        }
    } else {
        int i = list_->findText(v);
        // A value missing from the list is appended so that it can be shown, and stays there as an
        // item. An empty value that is not an item leaves -1, which clears the selection.
        if (i < 0 && !v.isEmpty()) {
            list_->addItem(v);
            i = list_->count() - 1;
        }
        list_->setCurrentIndex(i);
    }
}

std::string FieldWidget::shownValue() const {
    return (edit_ != nullptr ? edit_->text() : list_->currentText()).toStdString();
}

void FieldWidget::showReadOnly(bool readOnly) {
    if (edit_ != nullptr) {
        edit_->setReadOnly(readOnly);
    } else {
        list_->setEnabled(!readOnly);
    }
}

void FieldWidget::showCaret(int caret, int anchor) {
    if (edit_ == nullptr) {
        return;
    }
    if (anchor >= 0 && anchor != caret) {
        // A negative length selects backwards: anchor 5 and caret 2 give setSelection(5, -3),
        // which marks the characters at 2 to 4 and leaves the cursor at 2.
        edit_->setSelection(anchor, caret - anchor);  // the cursor ends at `caret`
    } else {
        edit_->setCursorPosition(caret);
    }
}

// The label is painted by this widget, not by a child, so a new one needs a repaint as well as a
// new place for the edit area, whose left edge depends on the label's width.
void FieldWidget::showLabel(const std::string& label) {
    label_ = label;
    placeEditArea();
    update();
}

namespace {

// Zero or less leaves the font as it is; labelPixels_ uses 0 for "the form's own size".
QFont withPixelSize(QFont font, int pixels) {
    if (pixels > 0) {
        font.setPixelSize(pixels);
    }
    return font;
}

// How wide the field's widest value is in `fm`: a date of ten characters, a text of its length
// (up to 30 average letters); 0 for what has no fixed widest value.
int widestValueWidth(const form::FormObject* object, const QFontMetrics& fm) {
    if (object == nullptr) {
        return 0;
    }
    switch (object->valueType()) {
        case form::ValueType::kDate:
            return fm.horizontalAdvance(QStringLiteral("00/00/0000"));
        case form::ValueType::kText:
            return object->textLength() > 0
                       ? fm.averageCharWidth() * std::min(object->textLength(), 30)
                       : 0;
        default:
            return 0;
    }
}

}  // namespace

// Shrinks label and data fonts together, one pixel a step, until the widest value fits. With a
// 16-pixel data font the steps run from 0 to 4, so 12 is the smallest size tried; if that does not
// fit either, it is used all the same.
void FieldWidget::fitFonts() {
    const QFont label = screenFont(font_);
    const QFont data = screenFont(dataFont_);
    const int designLabel = label.pixelSize();
    const int designData = data.pixelSize();
    const int inset = std::max(frameWidth(frame_), 1) + 1;
    const QString labelText = QString::fromStdString(label_);
    int labelPx = designLabel;
    int dataPx = designData;
    // Down to three quarters of the form's size: smaller than that nobody reads it.
    for (int step = 0; step <= designData / 4; ++step) {
        labelPx = std::max(1, designLabel - step);
        dataPx = std::max(1, designData - step);
        const QFontMetrics lfm(withPixelSize(label, labelPx));
        const QFontMetrics dfm(withPixelSize(data, dataPx));
        const int labelWidth = labelWidth_ >= 0
                                   ? labelWidth_
                                   : (label_.empty() ? 0 : lfm.horizontalAdvance(labelText) + 4);
        // For a field 200 wide with a 60-pixel label and an inset of 2, this leaves 200 - 60 - 4 -
        // 6 = 130 pixels for the value.
        const int room = width() - labelWidth - 2 * inset - 6;  // the edit line's own margins
        const bool wide = widestValueWidth(object(), dfm) <= room;
        // Only a list is checked for height; an edit line passes whatever its font's height.
        const bool high = list_ == nullptr || dfm.height() + 2 <= height() - 2 * inset;
        if (wide && high) {
            break;
        }
    }
    labelPixels_ = labelPx == designLabel ? 0 : labelPx;
    inputWidget()->setFont(withPixelSize(data, dataPx));
    // Without a live object the value's type is unknown and the width test has nothing to measure.
    // The flag then stays false, and showValue fits again once there is an object.
    fitted_ = object() != nullptr;
}

void FieldWidget::placeEditArea() {
    // Must come first: it sets labelPixels_, with which the label is measured below.
    fitFonts();
    int labelPixels = labelWidth_;
    if (labelPixels < 0) {
        labelPixels = label_.empty() ? 0
                                     : QFontMetrics(withPixelSize(screenFont(font_), labelPixels_))
                                               .horizontalAdvance(QString::fromStdString(label_)) +
                                           4;
    }
    int inset = std::max(frameWidth(frame_), 1) + 1;
    // With a 60-pixel label, an inset of 2 and a field of 200 by 24, the control sits at (62, 2)
    // and measures 136 by 20.
    QRect area(labelPixels + inset, inset, width() - labelPixels - 2 * inset, height() - 2 * inset);
    if (area.width() < 4) {
        area.setWidth(4);
    }
    inputWidget()->setGeometry(area);
}

void FieldWidget::resizeEvent(QResizeEvent*) {
    placeEditArea();
}

void FieldWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackgroundAndFrame(painter);
    if (label_.empty()) {
        return;
    }
    painter.setFont(withPixelSize(screenFont(font_), labelPixels_));
    painter.setPen(toQColor(textColour_));
    int inset = std::max(frameWidth(frame_), 1) + 1;
    // The label ends where the control begins, so it follows whatever placeEditArea decided.
    QRect labelArea(inset, 0, inputWidget()->x() - inset, height());
    drawUnderlinedText(painter, labelArea, toQt(align_) | Qt::AlignVCenter,
                       QString::fromStdString(label_), font_.underlinedLetter);
}

ChoiceWidget::ChoiceWidget(const form::ObjectDescription& object, QWidget* parent)
    : ObjectWidget(object, parent) {
    if (object.kind == form::ObjectKind::kRadio) {
        auto* radio = new QRadioButton(this);
        // Checking one radio button must not make Qt uncheck others; showValue sets each widget's
        // state separately.
        radio->setAutoExclusive(false);
        button_ = radio;
    } else {
        button_ = new QCheckBox(this);
    }
    button_->setObjectName(QString::fromStdString(object.name + ".button"));
    // button_ has to exist by now, since showLabel and showValue both use it.
    showLabel(object.label);
    button_->setFont(screenFont(object.font));
    button_->setPalette(paletteWith(button_->palette(), object.textColour, std::nullopt));
    int inset = frameWidth(frame_);
    button_->setGeometry(rect().adjusted(inset + 2, inset, -inset, -inset));
    button_->installEventFilter(this);
    showValue(object.value);
}

bool ChoiceWidget::eventFilter(QObject* watched, QEvent* event) {
    // The form moves the focus itself (Tab, a choice's letter, a dialog's first object), so Qt
    // never learns that the keyboard moved it and would leave the focus frame off. A choice
    // with the focus always shows its frame: otherwise Space presses an unseen button.
    if (watched == button_ && event->type() == QEvent::FocusIn) {
        button_->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    }
    return ObjectWidget::eventFilter(watched, event);
}

QWidget* ChoiceWidget::inputWidget() {
    return button_;
}

void ChoiceWidget::showValue(const std::string& value) {
    // Only the exact word "True" checks the button; an empty value or "true" unchecks it and reads
    // back as "False".
    button_->setChecked(value == "True");
}

std::string ChoiceWidget::shownValue() const {
    return button_->isChecked() ? "True" : "False";
}

void ChoiceWidget::showLabel(const std::string& label) {
    // "&" underlines the next letter; the key it names is the form's to handle (Alt+letter
    // reaches its key handler), so Qt must not press the button by itself.
    button_->setText(QString::fromStdString(label));
    // Has to follow setText, which takes a shortcut from the "&" letter and would bring it back.
    button_->setShortcut(QKeySequence());
}

void ChoiceWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackgroundAndFrame(painter);
}

ButtonWidget::ButtonWidget(const form::ObjectDescription& object, QWidget* parent)
    : ObjectWidget(object, parent) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromStdString(object.name + ".button"));
    button->setGeometry(rect());
    button->setFont(screenFont(object.font));
    // A click on the button leaves the keyboard focus in the field that had it.
    button->setFocusPolicy(Qt::NoFocus);
    if (object.picture) {
        QPixmap icon = pixmapFor(*object.picture);
        button->setIcon(QIcon(icon));
        // Keeps the picture at its own size instead of the style's default icon size.
        button->setIconSize(icon.size());
    }
    if (!object.label.empty()) {
        button->setText(QString::fromStdString(object.label));
        button->setToolButtonStyle(object.picture ? Qt::ToolButtonTextUnderIcon
                                                  : Qt::ToolButtonTextOnly);
    }
    button_ = button;
}

QWidget* ButtonWidget::inputWidget() {
    return button_;
}

void ButtonWidget::showLabel(const std::string& label) {
    button_->setText(QString::fromStdString(label));
}

void ButtonWidget::showPressed(bool pressed) {
    // Changes the look only: setDown emits no click, so no action runs from here.
    button_->setDown(pressed);
}

BitmapWidget::BitmapWidget(const form::ObjectDescription& object, QWidget* parent)
    : ObjectWidget(object, parent) {
    if (object.picture) {
        pixmap_ = pixmapFor(*object.picture);
    }
}

void BitmapWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackgroundAndFrame(painter);
    // Drawn unscaled from the top left corner, over the frame. A larger picture is cut off at the
    // widget's edge, and a null pixmap draws nothing.
    painter.drawPixmap(0, 0, pixmap_);
}

}  // namespace merrivan::desktop
