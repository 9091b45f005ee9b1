#include "uLayoutHelpers.h"

#include "TDataBinding.h"

#include <QFormLayout>
#include <QLabel>
#include <QWidget>

namespace {

void takeLabel(QLabel* caption, const QWidget* control) {
    const TDataBinding* binding = TDataBinding::Of(control);
    if (caption && binding && binding->HasField())
        caption->setText(binding->FieldDisplayLabel());
}

} // namespace

void CaptionsFromFieldLabels(QWidget* layoutControl) {
    if (!layoutControl)
        return;
    const bool updates = layoutControl->updatesEnabled();
    layoutControl->setUpdatesEnabled(false);
    struct TEnd {
        QWidget* control;
        bool updates;
        ~TEnd() { control->setUpdatesEnabled(updates); }
    } end{layoutControl, updates};
    if (auto* form = qobject_cast<QFormLayout*>(layoutControl->layout())) {
        for (QObject* child : layoutControl->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control)
                takeLabel(qobject_cast<QLabel*>(form->labelForField(control)), control);
        }
    }
    for (QLabel* caption : layoutControl->findChildren<QLabel*>()) {
        QWidget* control = caption->buddy();
        if (control && layoutControl->isAncestorOf(control))
            takeLabel(caption, control);
    }
}
