/*
 * Encrypts and decrypts by running the openssl program as a child process. EncryptForClient and
 * DecryptFromServer derive the same key with ExchangeKey, pass it and the vector as hex arguments
 * and send the data through Run on standard input. Both put the vector in front of the cipher
 * text, so one undoes the other. A failure gives an empty result, with the reason in the optional
 * error text.
 */
#include "TOpensslTool.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace OpensslTool {

namespace {
constexpr int kIvSize = 16;
constexpr int kProcessTimeoutMs = 60000;

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}
} // namespace

QString Program() {
    return QStandardPaths::findExecutable(QStringLiteral("openssl"));
}

std::optional<QByteArray> Run(const QStringList& arguments, const QByteArray& input, QString* error) {
    const QString program = Program();
    if (program.isEmpty()) {
        setError(error, QStringLiteral("the openssl program is not installed (see tools/install-deps.sh)"));
        return std::nullopt;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(kProcessTimeoutMs)) {
        setError(error, QStringLiteral("openssl did not start: %1").arg(process.errorString()));
        return std::nullopt;
    }
    process.write(input);
    // `openssl enc` reads up to the end of its input; with the channel left open it would wait for
    // more until the time-out.
    process.closeWriteChannel();
    if (!process.waitForFinished(kProcessTimeoutMs)) {
        process.kill();
        // Waits for the killed process to end before the local QProcess is destroyed.
        process.waitForFinished();
        setError(error, QStringLiteral("openssl %1 did not finish").arg(arguments.value(0)));
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        setError(error, QStringLiteral("openssl %1 failed: %2")
                            .arg(arguments.value(0), QString::fromLocal8Bit(process.readAllStandardError())));
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

QByteArray ExchangeKey(const QByteArray& key1, const QByteArray& key2) {
    // The digest has 32 bytes, just the key length of AES-256, and becomes 64 hex digits on the
    // command line.
    return QCryptographicHash::hash(key2 + key1, QCryptographicHash::Sha256);
}

QByteArray EncryptForClient(const QByteArray& plainUtf8, const QByteArray& key1, const QByteArray& key2,
                            const QByteArray& iv, QString* error) {
    QByteArray vector = iv;
    if (vector.isEmpty()) {
        vector.resize(kIvSize);
        QRandomGenerator::system()->generate(vector.begin(), vector.end());
    }
    // Only a vector given by the caller can fail here; a drawn one has the right size.
    if (vector.size() != kIvSize) {
        setError(error, QStringLiteral("the initialisation vector must have 16 bytes"));
        return {};
    }
    const std::optional<QByteArray> cipher =
        Run({QStringLiteral("enc"), QStringLiteral("-e"), QStringLiteral("-aes-256-cbc"),
             QStringLiteral("-K"), QString::fromLatin1(ExchangeKey(key1, key2).toHex()),
             QStringLiteral("-iv"), QString::fromLatin1(vector.toHex())},
            plainUtf8, error);
    // Padding turns even an empty text into one 16-byte block, so a success has at least 32 bytes
    // and an empty array means failure.
    return cipher ? vector + *cipher : QByteArray();
}

std::optional<QByteArray> DecryptFromServer(const QByteArray& body, const QByteArray& key1,
                                            const QByteArray& key2, QString* error) {
    // A body of exactly 16 bytes passes this test and goes to openssl with no cipher text, which
    // leaves the verdict to the tool.
    if (body.size() < kIvSize) {
        setError(error, QStringLiteral("the body is shorter than an initialisation vector"));
        return std::nullopt;
    }
    return Run({QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
                QStringLiteral("-K"), QString::fromLatin1(ExchangeKey(key1, key2).toHex()),
                QStringLiteral("-iv"), QString::fromLatin1(body.left(kIvSize).toHex())},
               body.mid(kIvSize), error);
}

} // namespace OpensslTool
