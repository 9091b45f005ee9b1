#pragma once

class TCustomEdit;

// Passes through an editor as a user who changes nothing does: the keyboard comes in, the
// drop-down (where the editor has one) opens with Alt+Down and closes with Escape, and Tab
// leaves. Fails the test when the keyboard does not reach the editor or a drop-down stays open.
void VisitWithoutChange(TCustomEdit* editor);
