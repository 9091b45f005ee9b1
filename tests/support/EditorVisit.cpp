/*
 * Drives a custom editor with simulated keys, from taking the focus through its drop-down to
 * leaving it.
 */
#include "EditorVisit.h"

#include "TCustomEdit.h"
#include "TDateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QtTest>

void VisitWithoutChange(TCustomEdit* editor) {
    QVERIFY(editor);
    editor->setFocus(Qt::TabFocusReason);
    QWidget* focus = QApplication::focusWidget();
    // The focus may sit in a child of the editor, and the keys go to whichever widget holds it.
    QVERIFY2(focus && (focus == editor || editor->isAncestorOf(focus)), qPrintable(editor->objectName()));
    // Only a drop-down's: Alt+Down steps a number down.
    if (editor->findChild<QComboBox*>() || qobject_cast<TDateEdit*>(editor)) {
        QTest::keyClick(focus, Qt::Key_Down, Qt::AltModifier);
        // A list with no entries opens nothing.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QWidget* inPopup = popup->focusWidget();
            QTest::keyClick(inPopup ? inPopup : popup, Qt::Key_Escape);
            QVERIFY2(!QApplication::activePopupWidget(), qPrintable(editor->objectName()));
        }
    }
    // Opening and closing the popup may have moved the focus, so it is looked up again.
    focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_Tab);
}
