#include "uLayoutHelpers.h"

#include "TDataBinding.h"

#include <QFormLayout>
#include <QLabel>
#include <QWidget>

void CaptionsFromFieldLabels(QWidget* layoutControl) {
    if (!layoutControl)
        return;
    auto* form = qobject_cast<QFormLayout*>(layoutControl->layout());
    if (!form)
        return;
    const bool updates = layoutControl->updatesEnabled();
    layoutControl->setUpdatesEnabled(false);
    struct TEnd {
        QWidget* control;
        bool updates;
        ~TEnd() { control->setUpdatesEnabled(updates); }
    } end{layoutControl, updates};
    for (QObject* child : layoutControl->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control)
            continue;
        auto* caption = qobject_cast<QLabel*>(form->labelForField(control));
        const TDataBinding* binding = TDataBinding::Of(control);
        if (!caption || !binding || !binding->HasField())
            continue;
        caption->setText(binding->FieldDisplayLabel());
    }
}
