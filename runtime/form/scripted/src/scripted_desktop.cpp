/*
 * Turns scripted steps into closures held in a queue and feeds them to the attached input
 * interface one at a time. A step finds its form and object when it runs, not when it is queued,
 * so it can name things that an earlier step has yet to open. Each step leaves the queue before it
 * runs; if it makes the runtime wait, the nested runUntil() goes on with the steps behind it. The
 * runtime's notices are appended to the record vectors, and formOpened() and formClosed() keep the
 * list that formFor() searches. Steps that cannot run add a line to problems_ and the run goes on.
 */
#include "merrivan/form/scripted_desktop.h"

#include <algorithm>

#include "merrivan/ascii_case.h"
#include "merrivan/form/form.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/object.h"

namespace merrivan::form {

// --- queueing
// ---------------------------------------------------------------------------------------

ScriptedDesktop& ScriptedDesktop::queue(std::string what,
                                        std::function<void(ScriptedDesktop&, Form*)> run) {
    // The current in() target is copied into the step, so a later in() does not redirect steps
    // already queued.
    steps_.push_back(Step{module_, std::move(run), std::move(what)});
    return *this;
}

ScriptedDesktop& ScriptedDesktop::in(std::string module) {
    // Stays in force for the steps that follow until the next in(); in("") goes back to the active
    // form.
    module_ = std::move(module);
    return *this;
}

ScriptedDesktop& ScriptedDesktop::mouseDown(std::string object) {
    return queue("mouse down on " + object, [object](ScriptedDesktop& d, Form* f) {
        // objectIn() returns null for a null form, so *f is reached only when there is one. The
        // state reads: left button down, pointer inside, no shift bits.
        if (FormObject* o = d.objectIn(f, object, "mouse down"))
            d.input_->mouseDown(*f, *o, MouseState{true, true, 0});
    });
}

ScriptedDesktop& ScriptedDesktop::mouseUp(std::string object, bool inside) {
    return queue("mouse up on " + object, [object, inside](ScriptedDesktop& d, Form* f) {
        if (FormObject* o = d.objectIn(f, object, "mouse up"))
            d.input_->mouseUp(*f, *o, MouseState{false, inside, 0});
    });
}

ScriptedDesktop& ScriptedDesktop::mouseEnter(std::string object, bool leftDown) {
    return queue("mouse enter on " + object, [object, leftDown](ScriptedDesktop& d, Form* f) {
        if (FormObject* o = d.objectIn(f, object, "mouse enter"))
            d.input_->mouseEnter(*f, *o, MouseState{leftDown, true, 0});
    });
}

ScriptedDesktop& ScriptedDesktop::mouseExit(std::string object, bool leftDown) {
    return queue("mouse exit on " + object, [object, leftDown](ScriptedDesktop& d, Form* f) {
        if (FormObject* o = d.objectIn(f, object, "mouse exit"))
            d.input_->mouseExit(*f, *o, MouseState{leftDown, false, 0});
    });
}

ScriptedDesktop& ScriptedDesktop::click(std::string object) {
    // These are three separate steps, and each looks for its form again. If the mouse down opens a
    // dialog that waits, the mouse up is looked up in that dialog.
    return mouseEnter(object).mouseDown(object).mouseUp(object, true);
}

ScriptedDesktop& ScriptedDesktop::key(int virtualKey, int shiftState, std::string text) {
    return queue("key " + keyName(virtualKey), [=](ScriptedDesktop& d, Form* f) {
        // No object lookup stands between a key and its form, so the missing form has to be caught
        // here.
        if (!f) {
            d.problems_.push_back("key " + keyName(virtualKey) + ": no form takes input");
            return;
        }
        d.input_->keyPressed(*f, virtualKey, shiftState, text);
    });
}

ScriptedDesktop& ScriptedDesktop::type(std::string text) {
    // One step per character: "Acme" queues four. A wait can therefore end between two of them,
    // and the rest go to whichever form is active then.
    for (char c : text) {
        KeyStroke k = keyStrokeFor(c);
        key(k.virtualKey, k.shift ? shift::kShift : 0, std::string(1, c));
    }
    return *this;
}

ScriptedDesktop& ScriptedDesktop::chooseMenu(std::string itemText) {
    // The form is not used because menuChosen() takes none. A module named by in() must still be
    // open for the step to run, but it does not direct the choice.
    return queue("menu " + itemText, [itemText](ScriptedDesktop& d, Form*) {
        if (!d.current_) {
            d.problems_.push_back("menu " + itemText + ": no menu bar is shown");
            return;
        }
        const auto& popups = d.current_->popups();
        for (size_t p = 0; p < popups.size(); ++p) {
            const auto& items = popups[p].menu.items();
            // The text must match in full, with its '&' and tab part; of two equal items the first
            // is taken.
            for (size_t i = 0; i < items.size(); ++i)
                if (!items[i].separator && items[i].text == itemText) {
                    // A handler run by this call may show another bar, which replaces current_ and
                    // the popups and items referred to here. Returning at once keeps the loops
                    // from reading them afterwards.
                    d.input_->menuChosen(static_cast<int>(p), static_cast<int>(i));
                    return;
                }
        }
        d.problems_.push_back("menu " + itemText + ": no such item in the shown menu bar");
    });
}

ScriptedDesktop& ScriptedDesktop::chooseListItem(std::string object, std::string itemText) {
    return queue("list " + object, [object, itemText](ScriptedDesktop& d, Form* f) {
        FormObject* o = d.objectIn(f, object, "list choice");
        if (!o)
            return;
        const auto& items = o->items();
        auto it = std::find(items.begin(), items.end(), itemText);
        if (it == items.end()) {
            d.problems_.push_back("list " + object + ": no item \"" + itemText + "\"");
            return;
        }
        // The position is worked out before the call: for items A, B, C the choice "C" sends 2.
        // Equal texts give the first position.
        d.input_->listItemChosen(*f, *o, static_cast<int>(it - items.begin()));
    });
}

ScriptedDesktop& ScriptedDesktop::focus(std::string object) {
    return queue("focus " + object, [object](ScriptedDesktop& d, Form* f) {
        if (FormObject* o = d.objectIn(f, object, "focus"))
            d.input_->focusRequested(*f, *o);
    });
}

ScriptedDesktop& ScriptedDesktop::caret(std::string object, int caret) {
    return queue("caret " + object, [object, caret](ScriptedDesktop& d, Form* f) {
        if (FormObject* o = d.objectIn(f, object, "caret"))
            d.input_->caretMoved(*f, *o, caret);
    });
}

ScriptedDesktop& ScriptedDesktop::closeWindow() {
    return queue("close window", [](ScriptedDesktop& d, Form* f) {
        if (!f) {
            d.problems_.push_back("close window: no form takes input");
            return;
        }
        d.input_->closeRequested(*f);
    });
}

ScriptedDesktop& ScriptedDesktop::then(std::function<void()> step) {
    // Ignores the form, so it also runs when none is open; it still needs an attached runtime,
    // which runStep() checks.
    return queue("then", [step = std::move(step)](ScriptedDesktop&, Form*) { step(); });
}

ScriptedDesktop& ScriptedDesktop::answer(Answer a) {
    answers_.push_back(a);
    return *this;
}

// --- running
// ------------------------------------------------------------------------------------------

Form* ScriptedDesktop::formFor(const std::string& module) {
    if (module.empty()) {
        // Searches from the newest form back and skips those waiting for a dialog, the same choice
        // as Dispatcher::activeForm().
        for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
            if ((*it)->isOpen() && !(*it)->isWaiting())
                return *it;
        return nullptr;
    }
    // A named form is returned even while it waits. With two open forms of the same module, the
    // newer one is found.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        if (sameNameAnyCase((*it)->moduleName(), module))
            return *it;
    return nullptr;
}

FormObject* ScriptedDesktop::objectIn(Form* form, const std::string& name,
                                      const std::string& what) {
    if (!form) {
        problems_.push_back(what + " on " + name + ": no form takes input");
        return nullptr;
    }
    FormObject* o = form->object(name);
    if (!o)
        problems_.push_back(what + ": the form " + form->moduleName() + " has no object " + name);
    return o;
}

void ScriptedDesktop::runStep(Step step) {
    if (!input_) {
        problems_.push_back(step.what + ": no runtime is attached");
        return;
    }
    Form* f = formFor(step.module);
    // Only a named form that is missing stops the step here. Without a name the null is passed on,
    // since menu choices and then() can do without a form and the other steps report it
    // themselves.
    if (!f && !step.module.empty()) {
        problems_.push_back(step.what + ": the form " + step.module + " is not open");
        return;
    }
    step.run(*this, f);
}

size_t ScriptedDesktop::runPending() {
    size_t n = 0;
    while (!steps_.empty()) {
        // The step is moved out and popped before it runs, because it may queue more steps or
        // enter runUntil(), which pops from the same queue.
        Step s = std::move(steps_.front());
        steps_.pop_front();
        runStep(std::move(s));
        // Counts the steps taken by this loop, including skipped ones, but not those used up by a
        // nested wait. With five queued and the first opening a dialog that uses three, the result
        // is 2.
        ++n;
    }
    return n;
}

bool ScriptedDesktop::runUntil(const std::function<bool()>& done) {
    // The condition is tested before each step, so steps left when a dialog ends stay queued for
    // the outer loop.
    while (!done()) {
        // With no input left nothing here could make the condition true, so the wait is given up
        // instead of looping forever.
        if (steps_.empty())
            return false;
        Step s = std::move(steps_.front());
        steps_.pop_front();
        runStep(std::move(s));
    }
    return true;
}

// --- Desktop
// --------------------------------------------------------------------------------------------

void ScriptedDesktop::formOpened(Form& form) {
    forms_.push_back(&form);
    opened_.push_back(form.moduleName());
}

void ScriptedDesktop::formTitleChanged(Form& form) {
    titles_.push_back(TitleChange{form.moduleName(), form.title()});
}

void ScriptedDesktop::formClosed(Form& form) {
    // The list holds plain pointers, so a closed form must leave it before a later step searches
    // it.
    forms_.erase(std::remove(forms_.begin(), forms_.end(), &form), forms_.end());
    closed_.push_back(form.moduleName());
}

void ScriptedDesktop::showMenuBar(const MenuBar* bar) {
    if (bar)
        current_ = *bar;
    else
        current_.reset();
    // Records a copy of the bar, or an empty entry when the pointer was null; later changes to the
    // caller's bar do not alter the record.
    menuBars_.push_back(current_);
}

void ScriptedDesktop::messageBox(const std::string& title, const std::string& text) {
    boxes_.push_back(Box{BoxKind::kMessage, title, text});
}

void ScriptedDesktop::errorBox(const std::string& title, const std::string& text) {
    boxes_.push_back(Box{BoxKind::kError, title, text});
}

Answer ScriptedDesktop::questionBox(const std::string& title, const std::string& text) {
    boxes_.push_back(Box{BoxKind::kQuestion, title, text});
    if (answers_.empty()) {
        // The missing answer is recorded as a problem, so a test notices a question it did not
        // expect.
        problems_.push_back("question \"" + text + "\" had no scripted answer; answered No");
        return Answer::kNo;
    }
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

Status ScriptedDesktop::showHelp(const std::string& helpFile, std::optional<int> context) {
    helpCalls_.push_back(HelpCall{helpFile, context});
    return Status::ok();
}

Status ScriptedDesktop::printReport(const std::string& reportName) {
    printCalls_.push_back(reportName);
    return printResult_;
}

}  // namespace merrivan::form
