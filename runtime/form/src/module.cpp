/*
 * Gathers the handlers and spoken texts registered for a form, and keeps the modules themselves by
 * name in a registry. Form handlers are filed under their event kind, while object handlers share
 * one list with the object's name beside them; whether such an object exists is not checked here.
 * The registering calls return the module so that they can be chained.
 */
#include "merrivan/form/module.h"

#include "text_util.h"

namespace merrivan::form {

FormModule& FormModule::onForm(EventKind kind, Handler handler) {
    formHandlers_[static_cast<int>(kind)].push_back(std::move(handler));
    return *this;
}

// Wraps the handler in a filter and files it with the other form handlers of that kind, so it
// keeps its place in their order.
FormModule& FormModule::onOwnForm(EventKind kind, Handler handler) {
    return onForm(kind, [handler = std::move(handler)](Event& e) {
        if (e.isFormEvent())
            handler(e);
    });
}

FormModule& FormModule::on(std::string_view object, EventKind kind, Handler handler) {
    objectHandlers_.push_back(ObjectHandlers{std::string(object), kind, std::move(handler)});
    return *this;
}

FormModule& FormModule::onNewRecordWritten(RecordWrittenHandler handler) {
    newRecordWritten_.push_back(std::move(handler));
    return *this;
}

// Describing an object again overwrites just the texts given: a name first and a shortcut later
// leave both set.
FormModule& FormModule::describe(std::string_view object, SpokenText text) {
    for (auto& [name, spoken] : spoken_) {
        if (sameNameAnyCase(name, object)) {
            for (auto [field, given] : {std::pair{&spoken.name, &text.name},
                                        {&spoken.description, &text.description},
                                        {&spoken.shortcut, &text.shortcut}})
                if (!given->empty())
                    *field = std::move(*given);
            return *this;
        }
    }
    spoken_.emplace_back(std::string(object), std::move(text));
    return *this;
}

const SpokenText* FormModule::spokenText(std::string_view object) const {
    for (const auto& [name, spoken] : spoken_)
        if (sameNameAnyCase(name, object))
            return &spoken;
    return nullptr;
}

const std::vector<Handler>& FormModule::formHandlers(EventKind kind) const {
    return formHandlers_[static_cast<int>(kind)];
}

FormModule& ModuleRegistry::add(std::string_view name) {
    // The upper-cased key makes "Orders" and "ORDERS" one module, which keeps the spelling of the
    // first call.
    std::unique_ptr<FormModule>& slot = modules_[asciiUpper(name)];
    if (!slot)
        slot = std::make_unique<FormModule>(std::string(name));
    return *slot;
}

const FormModule* ModuleRegistry::find(std::string_view name) const {
    auto it = modules_.find(asciiUpper(name));
    return it == modules_.end() ? nullptr : it->second.get();
}

}  // namespace merrivan::form
