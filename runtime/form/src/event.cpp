#include "merrivan/form/event.h"

#include "merrivan/form/keys.h"

namespace merrivan::form {

std::string_view eventKindName(EventKind kind) {
    switch (kind) {
        case EventKind::kOpen:
            return "open";
        case EventKind::kArrive:
            return "arrive";
        case EventKind::kClose:
            return "close";
        case EventKind::kKeyPhysical:
            return "keyPhysical";
        case EventKind::kKeyChar:
            return "keyChar";
        case EventKind::kMenuAction:
            return "menuAction";
        case EventKind::kPushButton:
            return "pushButton";
        case EventKind::kMouseEnter:
            return "mouseEnter";
        case EventKind::kMouseExit:
            return "mouseExit";
        case EventKind::kMouseDown:
            return "mouseDown";
        case EventKind::kMouseUp:
            return "mouseUp";
        case EventKind::kMouseClick:
            return "mouseClick";
        case EventKind::kChangeValue:
            return "changeValue";
        case EventKind::kRemoveFocus:
            return "removeFocus";
    }
    return "?";
}

std::string Event::keyName() const {
    return form::keyName(virtualKey_);
}
bool Event::isControlKeyDown() const {
    return (shiftState_ & shift::kCtrl) != 0;
}

}  // namespace merrivan::form
