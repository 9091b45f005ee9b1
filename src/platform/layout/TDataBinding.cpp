/*
 * Hangs a binding on its editor as a direct child and finds it there by type.
 */
#include "TDataBinding.h"

#include <QWidget>

TDataBinding::TDataBinding(QWidget* editor) : QObject(editor) {
    setObjectName(QStringLiteral("DataBinding"));
}

TDataBinding* TDataBinding::Of(const QWidget* editor) {
    return editor ? editor->findChild<TDataBinding*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
