#pragma once

#include <functional>

class QDialog;

// Runs hook in place of a dialog's modal run, for tests that drive the dialog themselves: the
// result the hook ended the dialog with; a dialog the hook leaves open is rejected and gives mrCancel, so
// none stays open.
int RunInPlaceOfModal(QDialog& dialog, const std::function<void()>& hook);
