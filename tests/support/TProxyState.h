#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>

// One request the recording proxy read.
struct TProxyRecord {
    QByteArray method;             // "CONNECT" for a tunnel, else the method of a plain request
    QByteArray target;             // "127.0.0.1:<port>" for a tunnel, else the absolute address
    QByteArray proxyAuthorization; // the header's value as sent, empty when absent
    bool admitted = false;         // passed on (credentials right, target on loopback)
};

// What the proxy's thread and the test share; guarded by `mutex`.
struct TProxyState {
    mutable QMutex mutex;
    bool requireCredentials = false;
    QByteArray expectedAuthorization; // "Basic <base64 of user:password>"
    QList<TProxyRecord> records;
};
