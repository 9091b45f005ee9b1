#pragma once

#include <QList>
#include <QNetworkCookie>

// The cookies of one worker: a downloader keeps what its requests and their redirections set here
// and sends them back. Used by one thread at a time.
class TCookieStore {
public:
    TCookieStore() = default;
    TCookieStore(const TCookieStore&) = delete;
    TCookieStore& operator=(const TCookieStore&) = delete;

    const QList<QNetworkCookie>& Cookies() const { return m_cookies; }
    void SetCookies(const QList<QNetworkCookie>& cookies) { m_cookies = cookies; }

private:
    QList<QNetworkCookie> m_cookies;
};
