#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <memory>

class QTemporaryDir;

// What a test server presents.
enum class TServerIdentity {
    Localhost, // signed by the test authority, names "localhost" and 127.0.0.1
    WrongHost, // signed by the test authority, names another host only
    SelfSigned // names localhost and 127.0.0.1, signed by itself (never trusted)
};

// A certificate with its private key and the files they were written to.
struct TCertificateAndKey {
    QSslCertificate certificate;
    QSslKey key;
    QString certificateFile;
    QString keyFile;
};

// A test certificate authority and the server certificates, made by the openssl command the first
// time they are asked for (EC P-256 keys, valid for 30 days). Nothing is installed system-wide:
// TrustInThisProcess() adds the authority to this process's default TLS configuration only.
class TTestCertificates {
public:
    // The process-wide set, made in a temporary folder that is removed when the process ends.
    static const TTestCertificates& Instance();

    // A set kept in `folder`: read back when it holds one that is not about to expire, otherwise
    // made there, so a standalone server keeps the authority a person trusts between runs.
    explicit TTestCertificates(const QString& folder);
    ~TTestCertificates();
    TTestCertificates(const TTestCertificates&) = delete;
    TTestCertificates& operator=(const TTestCertificates&) = delete;

    // False when openssl failed; ErrorText() says why.
    bool IsValid() const { return m_error.isEmpty(); }
    const QString& ErrorText() const { return m_error; }

    const QSslCertificate& CaCertificate() const { return m_ca.certificate; }
    // PEM file of the authority's certificate.
    const QString& CaFile() const { return m_ca.certificateFile; }
    const TCertificateAndKey& Server(TServerIdentity identity) const;

    // Adds the authority to the trusted certificates of this process: to the default configuration
    // that every TLS connection made afterwards starts from, in any thread.
    void TrustInThisProcess() const;

private:
    TTestCertificates();
    void make(const QString& folder);

    std::unique_ptr<QTemporaryDir> m_temporary;
    TCertificateAndKey m_ca;
    TCertificateAndKey m_localhost;
    TCertificateAndKey m_wrongHost;
    TCertificateAndKey m_selfSigned;
    QString m_error;
};
