#pragma once
// The widgets that show the objects of a form, one widget per object, placed at the
// object's twips position inside its parent's widget. Each knows the object it shows;
// the live properties (visible, value, label) are set from the form model.

#include <QPixmap>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "merrivan/form/fdl.h"

namespace merrivan::form {
class FormObject;
}

class QLineEdit;
class QComboBox;
class QAbstractButton;

namespace merrivan::desktop {

class ObjectWidget : public QWidget {
    Q_OBJECT
  public:
    ObjectWidget(const form::ObjectDescription& object, QWidget* parent);

    const std::string& formObjectName() const { return name_; }
    form::ObjectKind kind() const { return kind_; }
    // The live object shown, or nullptr for a form drawn from its description alone.
    form::FormObject* object() const { return object_; }
    void setObject(form::FormObject* object) { object_ = object; }

    // The native widget that takes the user's input (an edit line, a drop-down list, a
    // button), or this widget itself.
    virtual QWidget* inputWidget() { return this; }
    // The value shown: field text, list choice, "True"/"False" for radio and check boxes.
    virtual void showValue(const std::string& value) { (void)value; }
    virtual std::string shownValue() const { return {}; }
    virtual void showLabel(const std::string& label) { (void)label; }
    // A plain button or picture button drawn pressed while the mouse holds it.
    virtual void showPressed(bool pressed) { (void)pressed; }
    virtual void showReadOnly(bool readOnly) { (void)readOnly; }
    // The text cursor of a field, at character `caret`, the text from `anchor` to it selected
    // (anchor -1 or equal to caret: nothing selected).
    virtual void showCaret(int caret, int anchor = -1) {
        (void)caret;
        (void)anchor;
    }

  protected:
    void paintBackgroundAndFrame(QPainter& painter);

    std::string name_;
    form::ObjectKind kind_;
    form::FormObject* object_ = nullptr;
    std::optional<form::Rgb> colour_;
    form::Rgb textColour_;
    form::FrameStyle frame_;
    std::optional<form::Rgb> frameColour_;
};

// page, box, picture button (holding its two faces) and the multi-record object.
class BoxWidget : public ObjectWidget {
    Q_OBJECT
  public:
    BoxWidget(const form::ObjectDescription& object, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Static text, one or more lines.
class TextWidget : public ObjectWidget {
    Q_OBJECT
  public:
    TextWidget(const form::ObjectDescription& object, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void fitText();

    std::vector<std::string> lines_;
    form::Font font_;
    form::Align align_;
};

// A labelled field: the label inside the frame, the white edit area to its right
// (an edit line, or a drop-down list for list fields).
class FieldWidget : public ObjectWidget {
    Q_OBJECT
  public:
    FieldWidget(const form::ObjectDescription& object, QWidget* parent);

    QWidget* inputWidget() override;
    void showValue(const std::string& value) override;
    std::string shownValue() const override;
    void showLabel(const std::string& label) override;
    void showReadOnly(bool readOnly) override;
    void showCaret(int caret, int anchor = -1) override;
    QLineEdit* edit() const { return edit_; }
    QComboBox* list() const { return list_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeEditArea();
    // The label's and the data's pixel size, at most the form's, chosen so that the label and
    // the field's widest value (a ten-character date; a text of its length, up to 30 average
    // letters) fit the field's width, and a drop-down list's text fits its height.
    void fitFonts();

    std::string label_;
    form::Font font_;
    form::Font dataFont_;
    form::Align align_;
    int labelWidth_;       // pixels; -1: measured
    int labelPixels_ = 0;  // the label's font size as fitted (0: the form's)
    bool fitted_ = false;  // fitted with the live object's type known
    QLineEdit* edit_ = nullptr;
    QComboBox* list_ = nullptr;
};

// Radio-style two-state button or check box, with its caption.
class ChoiceWidget : public ObjectWidget {
    Q_OBJECT
  public:
    ChoiceWidget(const form::ObjectDescription& object, QWidget* parent);

    QWidget* inputWidget() override;
    void showValue(const std::string& value) override;
    std::string shownValue() const override;
    void showLabel(const std::string& label) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAbstractButton* button_ = nullptr;
};

// A plain push button with an icon and/or a caption.
class ButtonWidget : public ObjectWidget {
    Q_OBJECT
  public:
    ButtonWidget(const form::ObjectDescription& object, QWidget* parent);

    QWidget* inputWidget() override;
    void showLabel(const std::string& label) override;
    void showPressed(bool pressed) override;

  private:
    QAbstractButton* button_ = nullptr;
};

// A picture, drawn at its natural size from the top-left corner of the object.
class BitmapWidget : public ObjectWidget {
    Q_OBJECT
  public:
    BitmapWidget(const form::ObjectDescription& object, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap pixmap_;
};

}  // namespace merrivan::desktop
