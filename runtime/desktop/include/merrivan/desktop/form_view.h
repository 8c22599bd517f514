#pragma once
// The widgets of one form: its page and every object on it, built from the form's
// description, each at its twips position (15 twips = 1 pixel) inside its parent.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "merrivan/desktop/object_widget.h"
#include "merrivan/form/fdl.h"

namespace merrivan::desktop {

class FormView {
public:
    // Builds the page and its objects as children of a new page widget. Hidden objects
    // (kind `hidden`) get no widget.
    explicit FormView(const form::FormDescription& form);
    ~FormView();
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;

    // The page widget. The caller may take it over (place it in a window); FormView
    // keeps a guarded pointer and never deletes a page it no longer owns.
    QWidget* page() const;
    // The object's widget, by name without regard to case; nullptr when there is none.
    ObjectWidget* find(const std::string& name) const;
    // Every object widget in object order (depth first).
    const std::vector<ObjectWidget*>& objects() const { return objects_; }
    // The object that `widget` (an object widget or one of its native parts) belongs to.
    ObjectWidget* objectOf(QWidget* widget) const;

private:
    void build(const form::ObjectDescription& object, QWidget* parent);

    std::unique_ptr<QWidget> owned_;
    QWidget* page_ = nullptr;
    std::vector<ObjectWidget*> objects_;
};

}  // namespace merrivan::desktop
