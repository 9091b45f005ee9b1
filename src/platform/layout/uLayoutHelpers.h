#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Captions of bound editors from their fields' display labels, on a layout control:
// - each control placed directly on the layout control, in control order, whose caption is the
//   layout control's form-layout label for it;
// - each label anywhere inside the layout control whose buddy is a control inside it;
// when the control is an editor bound to a field (TDataBinding) and that binding has its field,
// the caption becomes the field's display label. Repainted once, at the end, also when a binding
// raises.
void CaptionsFromFieldLabels(QWidget* layoutControl);

// The widgets inside root that Tab visits, in the order root's layouts show them: a grid row by
// row, left to right; a tab control's bar, then its pages in tab order; a widget that takes the
// focus from Tab as one stop (its inner parts are its own). Widgets outside any layout follow, in
// child order. Hidden and disabled widgets are listed too: Tab passes them by itself.
QList<QWidget*> FieldsInLayoutOrder(QWidget* root);
// Makes Tab visit root's fields in the order its layouts show them (FieldsInLayoutOrder), each
// multi-line text passing Tab on instead of taking it as text. Returns the fields in that order;
// given the field a window opens in, the list starts there, the fields shown before it following
// the last one.
QList<QWidget*> SetTabOrderByLayout(QWidget* root, const QWidget* first = nullptr);
// The field Tab (next) or Shift+Tab goes to from current in a list SetTabOrderByLayout gave,
// going round; hidden and disabled fields are passed by. Null when current is none of them.
// Qt's own round passes through the window itself, where it starts again from the window's
// first child, so a window whose first field is not shown first steers Tab with this.
QWidget* NextFieldInOrder(const QList<QPointer<QWidget>>& order, const QWidget* current, bool next);
