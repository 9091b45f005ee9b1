#pragma once

#include <QObject>
#include <QString>

class QWidget;

// What binds an editor to a field of a data set: attached to the editor as a child object, so that
// code working on editors (captions from field labels, say) finds the field without knowing the
// data layer.
class TDataBinding : public QObject {
    Q_OBJECT

public:
    // Attaches the binding to the editor (the editor owns it).
    explicit TDataBinding(QWidget* editor);

    // The binding has a field to show (a binding may be set up before its field exists).
    virtual bool HasField() const = 0;
    // The field's display label in the loaded language.
    virtual QString FieldDisplayLabel() const = 0;

    // The binding attached to an editor; nullptr for a control that is no bound editor.
    static TDataBinding* Of(const QWidget* editor);
};
