// The loopback price and catalogue server on its own, for watching a build of the program talk
// to it: prints where it listens, the test certificate authority and how to point a build at it,
// then one line per request until it is stopped with Ctrl+C.

#include "TLoopbackCatalogue.h"
#include "TLoopbackFixtures.h"
#include "TLoopbackServer.h"
#include "TOpensslTool.h"
#include "TTestCertificates.h"
#include "uBuildConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Global because a signal handler gets no context. onSignal writes to end 1 and the notifier in
// main watches end 0.
int g_signalPipe[2] = {-1, -1};

// Does nothing but write(), which is allowed inside a signal handler; quitting the application
// from here is not. The byte wakes the event loop, which then quits in the normal way.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// A folder that holds nothing but the test authority, under the hashed name by which OpenSSL looks
// up trusted roots, to be mounted over the system's certificate folder for one process.
QString makeTrustFolder(const TTestCertificates& certificates, QString* error) {
    const QString folder = QFileInfo(certificates.CaFile()).absolutePath() + QStringLiteral("/trusted");
    // The tool prints the hash with a line end, which trimmed() takes off before ".0" is added to
    // make the file name.
    const std::optional<QByteArray> hash =
        OpensslTool::Run({QStringLiteral("x509"), QStringLiteral("-hash"), QStringLiteral("-noout"),
                          QStringLiteral("-in"), certificates.CaFile()},
                         {}, error);
    if (!hash)
        return {};
    QDir dir(folder);
    // The certificate folder is kept between runs, so the old trust folder goes first: QFile::copy
    // does not overwrite, and an earlier authority would otherwise stay trusted beside the new
    // one.
    if (!dir.removeRecursively() || !QDir().mkpath(folder) ||
        !QFile::copy(certificates.CaFile(),
                     dir.filePath(QString::fromLatin1(hash->trimmed()) + QStringLiteral(".0")))) {
        *error = QStringLiteral("cannot write the folder %1").arg(folder);
        return {};
    }
    return folder;
}

// Flushes after each line, so that output sent to a pipe or a file appears at once instead of
// waiting in the buffer.
void print(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

// Returns 2 for a bad port and 1 when the certificates or the server cannot be set up; otherwise
// the result of the event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lw_testserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Loopback HTTPS server with sample price and catalogue answers."));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Port on 127.0.0.1 to listen on (default: chosen by the system)."),
        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption certOption(
        QStringLiteral("cert-dir"),
        QStringLiteral("Folder of the test certificate authority, kept between runs (default: %1).")
            .arg(QStringLiteral(LW_TESTSERVER_CERT_DIR)),
        QStringLiteral("folder"), QStringLiteral(LW_TESTSERVER_CERT_DIR));
    const QCommandLineOption testKeysOption(
        QStringLiteral("test-keys"),
        QStringLiteral("Encrypt with the tests' key texts instead of this build's exchange keys."));
    parser.addOptions({portOption, certOption, testKeysOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // toUInt accepts far more than a port can hold: 70000 parses, and the cast to quint16 further
    // down would turn it into 4464. Zero passes and leaves the choice to the system.
    if (!portOk || port > 65535) {
        print(QStringLiteral("lw_testserver: not a port: %1").arg(parser.value(portOption)));
        return 2;
    }

    const TTestCertificates certificates(parser.value(certOption));
    if (!certificates.IsValid()) {
        print(QStringLiteral("lw_testserver: %1").arg(certificates.ErrorText()));
        return 1;
    }
    const bool testKeys = parser.isSet(testKeysOption);
    // Both keys come from the same source, and the program under watch must hold the same pair to
    // read the answers.
    const QByteArray key1 = testKeys ? LoopbackFixtures::TestKey1() : BuildConfig::ExchangeKey1();
    const QByteArray key2 = testKeys ? LoopbackFixtures::TestKey2() : BuildConfig::ExchangeKey2();

    TLoopbackServer server;
    server.SetCertificates(&certificates);
    QString error;
    const QString trustFolder = makeTrustFolder(certificates, &error);
    // Evaluated from left to right, so the server does not start without a trust folder, and the
    // answers are installed only once it listens.
    if (trustFolder.isEmpty() || !server.Start(quint16(port)) ||
        !LoopbackFixtures::InstallSampleAnswers(server, key1, key2, &error)) {
        // The server's own text comes first; when it has none, the failure came from a helper that
        // wrote to error.
        print(QStringLiteral("lw_testserver: %1")
                  .arg(server.ErrorText().isEmpty() ? error : server.ErrorText()));
        return 1;
    }

    const QString source = QStringLiteral(LW_TESTSERVER_SOURCE_DIR);
    const QString build = QStringLiteral(LW_TESTSERVER_BINARY_DIR);
    const QString caFile = QDir::toNativeSeparators(certificates.CaFile());
    print(QStringLiteral("Loopback server listening on %1").arg(server.BaseUrl()));
    print(QStringLiteral("Test certificate authority: %1").arg(caFile));
    const TLoopbackCatalogue& catalogue = TLoopbackCatalogue::Instance();
    print(QStringLiteral("Answers: /lgw/spot.php, /lgw/search.php (a catalogue of %1 items), "
                         "/lgw/Images_Thumbs/<name>, /lgw/Images_Large/<name> (%2 pictures)")
              .arg(catalogue.Items().size())
              .arg(catalogue.PictureNames().size()));
    print(QStringLiteral(
        "A search keeps the items that pass its metals, coin_types, years and weight filters and"));
    print(
        QStringLiteral("holds every keyword word and one of its mints; when none does and the search names"));
    print(QStringLiteral(
        "metals (every quick-search preset does), it lists every item that passed the filters."));
    print(QString());
    print(QStringLiteral("Point a build at it (the server host is built in):"));
    // With the test keys the printed command hands them to the new build. Without them it reuses
    // this build's folder, whose keys already match.
    if (testKeys) {
        print(QStringLiteral("  cmake -S %1 -B <build> -DLW_SERVER_HOST=%2 -DLW_EXCHANGE_KEY1=\"%3\" "
                             "-DLW_EXCHANGE_KEY2=\"%4\"")
                  .arg(source, server.Host(), QString::fromLatin1(key1), QString::fromLatin1(key2)));
    } else {
        print(QStringLiteral("  cmake -S %1 -B %2 -DLW_SERVER_HOST=%3").arg(source, build, server.Host()));
        print(
            QStringLiteral("  (answers are encrypted with the exchange keys of %1; a build in another folder "
                           "needs its keys, or run this server with --test-keys)")
                .arg(build));
    }
    print(QStringLiteral("  cmake --build <build> --target ledgerwick"));
    print(QStringLiteral(
        "Start the program so that it trusts the test authority, in a mount namespace of its own"));
    print(QStringLiteral("(the system's trusted certificates stay as they are):"));
    // The -r option maps the user to root inside the new namespace, which is what permits the bind
    // mount without being root outside.
    print(
        QStringLiteral("  unshare -rm sh -c 'mount --bind %1 /etc/ssl/certs && exec <build>/bin/ledgerwick'")
            .arg(trustFolder));
    print(QStringLiteral("Use --port to keep the same address between runs. Ctrl+C stops the server."));
    print(QString());

    QObject::connect(&server, &TLoopbackServer::requestReceived, &app, [](const TRecordedRequest& request) {
        // The two texts go into one arg() call on purpose. A request line can hold "1%2F10", and a
        // further chained arg() would take its "%2" for a place marker and put the user agent
        // there.
        print(QStringLiteral("[%1] %2  (User-Agent: %3)")
                  .arg(request.serial)
                  .arg(QString::fromLatin1(request.requestLine), QString::fromLatin1(request.UserAgent())));
    });

    // If the pair cannot be made, the handlers are not installed and Ctrl+C ends the process in
    // the default way.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        // The byte is not read back, since its arrival alone ends the loop. The notifier belongs
        // to app.
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        // Installed last, when the descriptors and the notifier are ready for the first signal.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    return app.exec();
}
