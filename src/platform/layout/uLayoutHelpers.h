#pragma once

class QWidget;

// For each control placed directly on the layout control, in control order: when the layout control
// has a caption for it (a form layout's label), the control is an editor bound to a field
// (TDataBinding) and that binding has its field, the caption becomes the field's display label.
// Repainted once, at the end, also when a binding raises.
void CaptionsFromFieldLabels(QWidget* layoutControl);
