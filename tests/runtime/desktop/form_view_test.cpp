#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "merrivan/desktop/form_view.h"

namespace merrivan::desktop {
namespace {

// One object of every kind the forms use.
const char* kForm = R"(fdl 1
form KINDS
  name KindsForm
  window 360 360 4500 3000
  page
    at 0 0 4500 3000
    colour 128 128 128
    box Frame
      at 150 150 2250 600
      colour 192 192 192
      frame line
      field Company_Name
        at 15 15 2220 330
        label "Company : "
        font "Arial" 10
        type text 10
      end
    end
    text Caption
      at 150 900 300 255
      font "Times New Roman" 10
      line "Merrivan is wider than its box"
    end
    list FieldName
      at 2550 150 1800 300
      item "Company Name"
      item "Zip"
    end
    radio AllButton
      at 150 1350 1500 255
      label "&All"
      value yes
    end
    checkbox ListBox
      at 1800 1350 1500 255
      label "List"
    end
    hidden ModRec
      at 0 0 10 10
    end
    picturebutton btnOK
      at 150 1800 1005 645
      bitmap btnDown
        at 9 9 948 585
        picture
          "2 1 2 1"
          ". c #808080"
          "X c #FF0000"
          "XX"
        end
      end
      bitmap btnUp
        at 15 15 975 615
        picture
          "2 1 2 1"
          ". c #C0C0C0"
          "X c #00FF00"
          "XX"
        end
      end
    end
    button PrintBtn
      at 1500 1800 405 405
      picture
        "1 1 1 1"
        "X c #000000"
        "X"
      end
    end
  end
end
)";

TEST(FormView, BuildsEveryKindAtItsPixelPositionAndFollowsTheModel) {
    Result<form::FormDescription> form = form::parseFdl(kForm, "KINDS.FDL");
    ASSERT_TRUE(form) << form.status().message();
    FormView view(form.value());
    view.page()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.page()));
    EXPECT_EQ(view.page()->size(), QSize(300, 200));

    ObjectWidget* field = view.find("company_name");  // any case
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->geometry(), QRect(1, 1, 148, 22));  // inside the box, 15 twips a pixel
    EXPECT_EQ(view.find("ModRec"), nullptr);             // hidden fields are not drawn
    auto* edit = qobject_cast<QLineEdit*>(field->inputWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 10);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_GT(edit->x(), 40);  // the edit area lies to the right of the label
    field->showValue("Acme");
    EXPECT_EQ(edit->text(), "Acme");
    EXPECT_EQ(view.objectOf(edit), field);

    // A transparent text too narrow for its words grows instead of cutting them off.
    ObjectWidget* caption = view.find("Caption");
    EXPECT_GT(caption->width(), 20);

    auto* list = qobject_cast<QComboBox*>(view.find("FieldName")->inputWidget());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    view.find("FieldName")->showValue("Zip");
    EXPECT_EQ(list->currentText(), "Zip");

    ObjectWidget* radio = view.find("AllButton");
    EXPECT_EQ(radio->shownValue(), "True");
    radio->showValue("False");
    EXPECT_FALSE(qobject_cast<QRadioButton*>(radio->inputWidget())->isChecked());
    // "&" underlines the letter; Alt+A is the form's key, never Qt's shortcut for the button.
    EXPECT_EQ(qobject_cast<QRadioButton*>(radio->inputWidget())->text(), "&All");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(radio->inputWidget())->shortcut().isEmpty());
    EXPECT_EQ(view.find("ListBox")->shownValue(), "False");

    // Picture button: the up face lies over the down face; hiding it shows the pressed face.
    ObjectWidget* button = view.find("btnOK");
    QPoint inside = button->mapTo(view.page(), QPoint(1, 1));  // both faces start at (1, 1)
    auto colourAt = [&](QPoint p) { return view.page()->grab().toImage().pixelColor(p); };
    EXPECT_EQ(colourAt(inside), QColor(0, 255, 0));
    view.find("btnUp")->hide();
    EXPECT_EQ(colourAt(inside), QColor(255, 0, 0));
    EXPECT_TRUE(view.find("btnDown")->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(view.objectOf(view.page()->childAt(button->mapTo(view.page(), QPoint(5, 5)))),
              button);
}

// The form moves the focus itself (Qt never sees the Tab), yet a choice with the focus shows its
// focus frame: a keyboard user sees which button Space presses.
TEST(FormView, AChoiceWithTheFocusShowsItsFocusFrame) {
    Result<form::FormDescription> form = form::parseFdl(kForm, "KINDS.FDL");
    ASSERT_TRUE(form) << form.status().message();
    FormView view(form.value());
    view.page()->show();
    view.page()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.page()));
    for (const char* name : {"AllButton", "ListBox"}) {
        SCOPED_TRACE(name);
        ObjectWidget* choice = view.find(name);
        view.find("Company_Name")->inputWidget()->setFocus(Qt::OtherFocusReason);
        const QImage without = choice->grab().toImage();
        choice->inputWidget()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(choice->inputWidget()->hasFocus());
        EXPECT_NE(choice->grab().toImage(), without);
    }
}

}  // namespace
}  // namespace merrivan::desktop
