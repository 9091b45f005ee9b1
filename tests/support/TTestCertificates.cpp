/*
 * Keeps four certificate and key pairs in one folder, loading an existing set if it is complete
 * and fresh enough and otherwise making all four again with the openssl command. The authority
 * comes before the two server certificates it signs, because signing reads its files. After making
 * a set, the same loading code reads it back as a check. Failures end up in an error text instead
 * of an exception, so validity has to be checked before the certificates are used.
 */
#include "TTestCertificates.h"

#include "TOpensslTool.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace {

constexpr int kValidDays = 30;

// Our own openssl configuration, so the system's defaults add no extensions of their own.
const char kConfig[] = R"([req]
distinguished_name = dn
prompt = no

[dn]
CN = Ledgerwick Test CA

[ca_ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash

[localhost_ext]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost,IP:127.0.0.1

[wronghost_ext]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:wrong-host.invalid
)";

// An unreadable file gives empty bytes, which load() then sees as a null certificate or key.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as a failure, like a file that cannot be opened.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Loads a certificate and key pair from its files.
bool load(TCertificateAndKey& target, const QString& certificateFile, const QString& keyFile) {
    target.certificateFile = certificateFile;
    target.keyFile = keyFile;
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(readFile(certificateFile), QSsl::Pem);
    // value(0) gives a null certificate when the file held none, so a missing file makes load()
    // return false instead of reading past the end of the list.
    target.certificate = certificates.value(0);
    // The algorithm is fixed to EC and has to agree with the kind of key that Maker::key()
    // generates.
    target.key = QSslKey(readFile(keyFile), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    return !target.certificate.isNull() && !target.key.isNull();
}

// Runs openssl commands on files in one folder. Once an error text is stored, run() starts no
// further command, so the text of the first failure is the one that remains.
class Maker {
public:
    explicit Maker(const QString& folder) : m_dir(folder) {}

    const QString& error() const { return m_error; }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    bool run(const QStringList& arguments) {
        return m_error.isEmpty() && OpensslTool::Run(arguments, {}, &m_error);
    }

    bool key(const QString& name) {
        // With -noout the curve parameters are not written as a block of their own, leaving just
        // the private key in the file.
        return run({QStringLiteral("ecparam"), QStringLiteral("-name"), QStringLiteral("prime256v1"),
                    QStringLiteral("-genkey"), QStringLiteral("-noout"), QStringLiteral("-out"), path(name)});
    }

    // A certificate signed by itself (the authority, and the untrusted server).
    bool selfSigned(const QString& base, const QString& commonName, const QString& extensions) {
        // The key is made first because the request command reads it; -x509 turns the request
        // directly into a certificate signed with that same key.
        return key(base + QStringLiteral(".key")) &&
               run({QStringLiteral("req"), QStringLiteral("-config"), path(QStringLiteral("openssl.cnf")),
                    QStringLiteral("-new"), QStringLiteral("-x509"), QStringLiteral("-sha256"),
                    QStringLiteral("-days"), QString::number(kValidDays), QStringLiteral("-key"),
                    path(base + QStringLiteral(".key")), QStringLiteral("-subj"),
                    QStringLiteral("/CN=") + commonName, QStringLiteral("-extensions"), extensions,
                    QStringLiteral("-set_serial"), serial(), QStringLiteral("-out"),
                    path(base + QStringLiteral(".crt"))});
    }

    // A server certificate signed by the authority.
    bool signedByCa(const QString& base, const QString& commonName, const QString& extensions) {
        // Three steps, each reading what the one before wrote: the key, a signing request, then
        // the certificate. The extensions are given at the signing step through -extfile, since
        // x509 does not take them over from the request by default. ca.crt and ca.key must already
        // be in the folder.
        return key(base + QStringLiteral(".key")) &&
               run({QStringLiteral("req"), QStringLiteral("-config"), path(QStringLiteral("openssl.cnf")),
                    QStringLiteral("-new"), QStringLiteral("-key"), path(base + QStringLiteral(".key")),
                    QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName, QStringLiteral("-out"),
                    path(base + QStringLiteral(".csr"))}) &&
               run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-sha256"),
                    QStringLiteral("-days"), QString::number(kValidDays), QStringLiteral("-in"),
                    path(base + QStringLiteral(".csr")), QStringLiteral("-CA"),
                    path(QStringLiteral("ca.crt")), QStringLiteral("-CAkey"), path(QStringLiteral("ca.key")),
                    QStringLiteral("-set_serial"), serial(), QStringLiteral("-extfile"),
                    path(QStringLiteral("openssl.cnf")), QStringLiteral("-extensions"), extensions,
                    QStringLiteral("-out"), path(base + QStringLiteral(".crt"))});
    }

private:
    // Distinct serial numbers, so that no two certificates of one authority look alike.
    QString serial() { return QString::number(++m_serial); }

    QDir m_dir;
    QString m_error;
    // Incremented before use, so a full run numbers ca 1, localhost 2, wronghost 3 and selfsigned
    // 4; a new Maker starts again at 1.
    int m_serial = 0;
};

} // namespace

// The local static is built on the first call, and the language makes simultaneous first calls
// wait for that one construction.
const TTestCertificates& TTestCertificates::Instance() {
    static const TTestCertificates instance;
    return instance;
}

// The temporary folder is held as a member because the file paths handed out point into it and
// must stay usable as long as this object.
TTestCertificates::TTestCertificates() : m_temporary(std::make_unique<QTemporaryDir>()) {
    if (!m_temporary->isValid())
        m_error = QStringLiteral("no temporary folder for the test certificates: %1")
                      .arg(m_temporary->errorString());
    else
        make(m_temporary->path());
}

// m_temporary stays null here, so nothing removes the folder and a later run can find the set
// again.
TTestCertificates::TTestCertificates(const QString& folder) {
    if (!QDir().mkpath(folder))
        m_error = QStringLiteral("cannot create the folder %1").arg(folder);
    else
        make(folder);
}

// Defined here, where QTemporaryDir is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TTestCertificates::~TTestCertificates() = default;

void TTestCertificates::make(const QString& folder) {
    const QDir dir(folder);
    // Ties each file base name to the member it fills. The names must match those given to the
    // maker below, or reading back fails.
    const struct {
        const char* base;
        TCertificateAndKey* target;
    } sets[] = {{"ca", &m_ca},
                {"localhost", &m_localhost},
                {"wronghost", &m_wrongHost},
                {"selfsigned", &m_selfSigned}};
    const auto loadAll = [&] {
        for (const auto& set : sets) {
            const QString base = dir.filePath(QString::fromLatin1(set.base));
            // One missing, unreadable or nearly expired pair rejects the whole set, since a new
            // authority would not match server certificates signed by the old one. With 30 days of
            // validity, a set is reused for about 29 days.
            if (!load(*set.target, base + QStringLiteral(".crt"), base + QStringLiteral(".key")) ||
                set.target->certificate.expiryDate() < QDateTime::currentDateTimeUtc().addDays(1))
                return false;
        }
        return true;
    };
    // A set kept from an earlier run serves until shortly before it expires.
    if (loadAll())
        return;

    Maker maker(folder);
    // The && chain stops at the first failure and fixes the order, with the configuration file
    // first because the later commands read it. The self-signed certificate has the same name and
    // extensions as the localhost one, so a client that refuses it does so over the signer, not
    // the host name.
    const bool made = writeFile(dir.filePath(QStringLiteral("openssl.cnf")), kConfig) &&
                      maker.selfSigned(QStringLiteral("ca"), QStringLiteral("Ledgerwick Test CA"),
                                       QStringLiteral("ca_ext")) &&
                      maker.signedByCa(QStringLiteral("localhost"), QStringLiteral("localhost"),
                                       QStringLiteral("localhost_ext")) &&
                      maker.signedByCa(QStringLiteral("wronghost"), QStringLiteral("wrong-host.invalid"),
                                       QStringLiteral("wronghost_ext")) &&
                      maker.selfSigned(QStringLiteral("selfsigned"), QStringLiteral("localhost"),
                                       QStringLiteral("localhost_ext"));
    // Writing the configuration does not go through the maker, so an empty maker error is reported
    // as a folder that cannot be written.
    if (!made)
        m_error =
            maker.error().isEmpty() ? QStringLiteral("cannot write into %1").arg(folder) : maker.error();
    else if (!loadAll())
        m_error = QStringLiteral("cannot read back the certificates made in %1").arg(folder);
}

const TCertificateAndKey& TTestCertificates::Server(TServerIdentity identity) const {
    switch (identity) {
    case TServerIdentity::WrongHost:
        return m_wrongHost;
    case TServerIdentity::SelfSigned:
        return m_selfSigned;
    case TServerIdentity::Localhost:
        break;
    }
    // Localhost breaks out of the switch to here, which also gives a value outside the enumeration
    // a result.
    return m_localhost;
}

void TTestCertificates::TrustInThisProcess() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Checking first keeps repeated calls from adding the authority twice.
    if (!configuration.caCertificates().contains(m_ca.certificate))
        configuration.addCaCertificates({m_ca.certificate});
    QSslConfiguration::setDefaultConfiguration(configuration);
}
