#pragma once

#include <QString>
#include <QThread>

#include <functional>

class QTcpServer;

// A thread that hosts one listening server object, so the server answers whatever the threads
// of the test are doing. The server object is deleted in that thread when it stops.
class TServerThread {
public:
    explicit TServerThread(const QString& name);
    ~TServerThread();
    TServerThread(const TServerThread&) = delete;
    TServerThread& operator=(const TServerThread&) = delete;

    // Takes `server` (without a parent), moves it into the thread and makes it listen on
    // 127.0.0.1 at `port` (0: chosen by the system). False when it cannot listen (ErrorText()).
    bool Start(QTcpServer* server, quint16 port);
    void Stop();
    bool IsRunning() const { return m_server != nullptr; }
    quint16 Port() const { return m_port; }
    const QString& ErrorText() const { return m_error; }

    // Runs `work` in the server's thread and waits for it; nothing when the server is stopped.
    void Run(const std::function<void()>& work);

private:
    QThread m_thread;
    QTcpServer* m_server = nullptr; // lives in m_thread
    quint16 m_port = 0;
    QString m_error;
};
