#pragma once

#include "TGridDataController.h"

#include <QObject>
#include <QPointer>

// A view's reference to the data controller under it. Views do not own their controller; when the
// controller is a QObject (the data set's binder), the reference reads as none once it is gone, so a
// view that outlives its data never calls into freed memory.
class TGridControllerRef {
public:
    TGridControllerRef& operator=(TGridDataController* controller) {
        m_controller = controller;
        m_object = dynamic_cast<QObject*>(controller);
        m_isObject = !m_object.isNull();
        return *this;
    }

    TGridDataController* get() const { return m_isObject && m_object.isNull() ? nullptr : m_controller; }
    operator TGridDataController*() const { return get(); }
    TGridDataController* operator->() const { return get(); }

private:
    TGridDataController* m_controller = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
