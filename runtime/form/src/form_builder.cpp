#include "form_builder.h"

#include <algorithm>
#include <functional>

#include "handler_table.h"
#include "merrivan/form/module.h"
#include "record_model.h"
#include "text_util.h"

namespace merrivan::form {
namespace {

void collectTabStops(FormObject& object, std::vector<FormObject*>& out) {
    if (object.isTabStop())
        out.push_back(&object);
    for (const auto& child : object.children()) collectTabStops(*child, out);
}

}  // namespace

Result<std::shared_ptr<Form>> FormBuilder::build(Runtime& runtime, FormHost& host,
                                                 db::Session& session, FormDescription desc,
                                                 const FormModule* module) {
    std::shared_ptr<Form> form(new Form(runtime, host, std::move(desc), module));
    // The tree: each object keeps its description without children; the children become objects.
    std::function<std::unique_ptr<FormObject>(FormObject*, ObjectDescription)> make =
        [&](FormObject* parent, ObjectDescription d) {
            std::vector<ObjectDescription> children = std::move(d.children);
            d.children.clear();
            std::unique_ptr<FormObject> obj(new FormObject(*form, parent, std::move(d)));
            for (ObjectDescription& c : children)
                obj->children_.push_back(make(obj.get(), std::move(c)));
            return obj;
        };
    form->page_ = make(nullptr, form->desc_.page);
    form->desc_.page.children.clear();  // the objects hold them now

    // Tab order: the FDL's taborder first, then the remaining tab stops in object order.
    std::vector<FormObject*> stops;
    collectTabStops(*form->page_, stops);
    for (const std::string& name : form->desc_.tabOrder) {
        FormObject* o = form->object(name);
        if (o)
            form->tabOrder_.push_back(o);
    }
    for (FormObject* o : stops)
        if (std::find(form->tabOrder_.begin(), form->tabOrder_.end(), o) == form->tabOrder_.end())
            form->tabOrder_.push_back(o);

    if (form->desc_.table.empty()) {
        for (FormObject* o : form->allObjects())
            if (o->binding() == Binding::kTableField)
                return Status::error(
                    ErrorCode::kSyntax,
                    form->desc_.fileName + ":" + std::to_string(o->description().line) + ": " +
                        (o->name().empty() ? std::string("an object") : o->name()) +
                        " is bound to \"" + o->fieldName() + "\", but the form has no table");
    }

    form->handlers_ = std::make_unique<HandlerTable>();
    if (module) {
        for (const FormModule::ObjectHandlers& h : module->objectHandlers()) {
            FormObject* target = form->object(h.object);
            if (!target)
                return Status::error(ErrorCode::kNotFound,
                                     form->desc_.fileName + " has no object named " + h.object +
                                         ", which the handlers of " + module->name() + " expect.");
            form->handlers_->byObject[target][static_cast<int>(h.kind)].push_back(&h.handler);
        }
    }
    form->record_ = std::make_unique<RecordModel>(
        form->desc_, *form->page_, session,
        [f = form.get()](const FormObject& object, Change what) { f->notify(object, what); });
    return form;
}

}  // namespace merrivan::form
