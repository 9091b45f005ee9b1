#pragma once

class QWidget;

// Captions of bound editors from their fields' display labels, on a layout control:
// - each control placed directly on the layout control, in control order, whose caption is the
//   layout control's form-layout label for it;
// - each label anywhere inside the layout control whose buddy is a control inside it;
// when the control is an editor bound to a field (TDataBinding) and that binding has its field,
// the caption becomes the field's display label. Repainted once, at the end, also when a binding
// raises.
void CaptionsFromFieldLabels(QWidget* layoutControl);
