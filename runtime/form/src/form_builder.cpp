/*
 * Turns a form description into a live form, in steps that lean on the ones before. The bare form
 * comes first, because each object is created with a reference to it. The object tree follows, and
 * the tab order is gathered by walking it. Handlers are then filed under the objects they name,
 * and the record model comes last because it takes the finished page. A failed check on the way
 * returns an error and no form.
 */
#include "form_builder.h"

#include <algorithm>
#include <functional>

#include "form_internals.h"
#include "handler_table.h"
#include "merrivan/form/module.h"
#include "record_model.h"
#include "text_util.h"

namespace merrivan::form {
namespace {

// Walks parent first, then children in order: a tab stop A holding a tab stop B, followed by a
// sibling C, gives A, B, C.
void collectTabStops(FormObject& object, std::vector<FormObject*>& out) {
    if (object.isTabStop())
        out.push_back(&object);
    for (const auto& child : object.children()) collectTabStops(*child, out);
}

}  // namespace

Result<std::shared_ptr<Form>> FormBuilder::build(Runtime& runtime, FormHost& host,
                                                 db::Session& session, FormDescription desc,
                                                 const FormModule* module) {
    // The form keeps its page's description without children: the objects hold them.
    std::vector<ObjectDescription> pageChildren = std::move(desc.page.children);
    desc.page.children.clear();
    // This copy must be taken before desc is moved into the form below, or the page would be built
    // from a moved-from description.
    ObjectDescription pageDesc = desc.page;
    pageDesc.children = std::move(pageChildren);
    std::shared_ptr<Form> form = FormInternals::newForm(runtime, host, std::move(desc), module);
    if (module)
        FormInternals::setState(*form, module->makeState());
    const FormDescription& d = form->description();

    // The tree: each object keeps its description without children; the children become objects.
    std::function<std::unique_ptr<FormObject>(FormObject*, ObjectDescription)> make =
        [&](FormObject* parent, ObjectDescription od) {
            std::vector<ObjectDescription> children = std::move(od.children);
            od.children.clear();
            std::unique_ptr<FormObject> obj =
                FormInternals::newObject(*form, parent, std::move(od));
            // The parent pointer passed down stays valid when obj is returned, since moving a
            // unique_ptr does not move the object it owns.
            for (ObjectDescription& c : children)
                FormInternals::addChild(*obj, make(obj.get(), std::move(c)));
            return obj;
        };
    FormInternals::setPage(*form, make(nullptr, std::move(pageDesc)));

    // Tab order: the FDL's taborder first, then the remaining tab stops in object order.
    std::vector<FormObject*>& tabOrder = FormInternals::tabOrder(*form);
    std::vector<FormObject*> stops;
    collectTabStops(form->page(), stops);
    // A name that matches no object is skipped without an error. With stops A, B, C and a taborder
    // of C alone, the result is C, A, B.
    for (const std::string& name : d.tabOrder) {
        FormObject* o = form->object(name);
        if (o)
            tabOrder.push_back(o);
    }
    for (FormObject* o : stops)
        if (std::find(tabOrder.begin(), tabOrder.end(), o) == tabOrder.end())
            tabOrder.push_back(o);

    if (d.table.empty()) {
        for (FormObject* o : form->allObjects())
            if (o->binding() == Binding::kTableField)
                return Status::error(
                    ErrorCode::kSyntax,
                    d.fileName + ":" + std::to_string(o->description().line) + ": " +
                        (o->name().empty() ? std::string("an object") : o->name()) +
                        " is bound to \"" + o->fieldName() + "\", but the form has no table");
    }

    auto handlers = std::make_unique<HandlerTable>();
    if (module) {
        for (const FormModule::ObjectHandlers& h : module->objectHandlers()) {
            FormObject* target = form->object(h.object);
            if (!target)
                return Status::error(ErrorCode::kNotFound,
                                     d.fileName + " has no object named " + h.object +
                                         ", which the handlers of " + module->name() + " expect.");
            // The table keeps the handler's address, not a copy, so the module's handlers must
            // stay in place as long as the table is used. Several handlers of one kind on one
            // object keep the module's order.
            handlers->byObject[target][static_cast<int>(h.kind)].push_back(&h.handler);
        }
    }
    FormInternals::setHandlers(*form, std::move(handlers));
    FormInternals::setRecord(
        *form, std::make_unique<RecordModel>(d, form->page(), session,
                                             [](const FormObject& object, Change what) {
                                                 FormInternals::notify(object, what);
                                             }));
    return form;
}

}  // namespace merrivan::form
