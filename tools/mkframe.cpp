// Writes a file as a "BINARYSTREAM" frame, as the program's branding file is written.
//   lw_mkframe [--compress] [--method N] [--key HEX] <in> <out>
// Without --key the build's branding key is used.

#include "Encryption.h"
#include "uErrors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "lw_mkframe: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a file as an encrypted, compressed frame."));
    parser.addHelpOption();
    const QCommandLineOption compress(QStringLiteral("compress"), QStringLiteral("Compress the data."));
    const QCommandLineOption method(QStringLiteral("method"),
                                    QStringLiteral("Encryption method number, 0 for none (default 0)."),
                                    QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption key(
        QStringLiteral("key"),
        QStringLiteral("Key as hexadecimal digits (default: the build's branding key)."),
        QStringLiteral("HEX"));
    parser.addOptions({compress, method, key});
    parser.addPositionalArgument(QStringLiteral("in"), QStringLiteral("File to read."));
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("Frame to write."));
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return fail(QStringLiteral("expected an input and an output file (see --help)"));
    bool ok = false;
    const uint methodNumber = parser.value(method).toUInt(&ok);
    if (!ok || methodNumber > 255)
        return fail(QStringLiteral("the method must be a number from 0 to 255"));
    // An empty key makes the frame writer take the build's branding key.
    const TCryptoKey keyText = parser.value(key).toLatin1();

    QFile input(files[0]);
    if (!input.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(files[0], input.errorString()));
    // Written aside and renamed, so a failed run never leaves half a frame behind.
    QSaveFile output(files[1]);
    if (!output.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(files[1], output.errorString()));
    try {
        EncodeStream(input, output, TEncryptionMethod(methodNumber), parser.isSet(compress), keyText);
    } catch (const ELWException& e) {
        output.cancelWriting();
        return fail(e.message());
    }
    if (!output.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(files[1], output.errorString()));
    return 0;
}
