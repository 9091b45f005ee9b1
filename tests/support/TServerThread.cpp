/*
 * Hosts a server object in its own thread: Start moves it there and has it listen through Run, and
 * Stop ends the thread, which deletes the server.
 */
#include "TServerThread.h"

#include <QHostAddress>
#include <QTcpServer>

TServerThread::TServerThread(const QString& name) {
    m_thread.setObjectName(name);
}

TServerThread::~TServerThread() {
    Stop();
}

bool TServerThread::Start(QTcpServer* server, quint16 port) {
    Stop();
    m_error.clear();
    server->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
    m_thread.start();
    // Must be set before Run, which does nothing without a server.
    m_server = server;
    bool listening = false;
    // Run blocks until the work is done, so the locals captured by reference outlive it.
    Run([&] {
        listening = server->listen(QHostAddress::LocalHost, port);
        m_port = server->serverPort();
        if (!listening)
            m_error = server->errorString();
    });
    if (!listening)
        Stop();
    return listening;
}

void TServerThread::Stop() {
    if (!m_server)
        return;
    // The server object goes with the end of its thread.
    m_thread.quit();
    m_thread.wait();
    m_server = nullptr;
}

// Not to be called from the server's own thread, where a blocking queued call would wait for
// itself.
void TServerThread::Run(const std::function<void()>& work) {
    if (m_server)
        QMetaObject::invokeMethod(m_server, work, Qt::BlockingQueuedConnection);
}
