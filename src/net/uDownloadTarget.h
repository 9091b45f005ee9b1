#pragma once

#include <QObject>
#include <QPointer>
#include <any>
#include <memory>

// The object one result of a download is meant for inside the receiving window. A requester
// either names an object of the window that stays the window's own (a result view), or hands an
// object over that travels with the result to the receiver (the message object of a picture).
// A handed-over object that no result carries away is let go with the worker.
class TDownloadTarget {
public:
    TDownloadTarget() = default;

    // object stays its owner's. Made on the user-interface thread; the receiver finds nullptr once
    // the object is gone.
    static TDownloadTarget Borrowed(QObject* object) {
        TDownloadTarget target;
        target.m_borrowed = object;
        target.m_isBorrowed = true;
        return target;
    }
    template <typename T> static TDownloadTarget Handed(std::shared_ptr<T> object) {
        TDownloadTarget target;
        target.m_handed = std::move(object);
        return target;
    }

    // The borrowed object; nullptr when it is gone or the target is not a borrowed one.
    QObject* BorrowedObject() const { return m_borrowed.data(); }
    bool IsBorrowed() const { return m_isBorrowed; }
    // The handed-over object when it is a T; nullptr otherwise.
    template <typename T> std::shared_ptr<T> HandedObject() const {
        const auto* object = std::any_cast<std::shared_ptr<T>>(&m_handed);
        return object ? *object : nullptr;
    }

private:
    QPointer<QObject> m_borrowed;
    bool m_isBorrowed = false;
    std::any m_handed;
};
