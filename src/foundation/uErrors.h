#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Errors that the program raises and shows to the user. Each carries the text the user sees;
// what() gives the same text in UTF-8 for logs and for std::exception handlers.
class ELWException : public std::exception {
public:
    explicit ELWException(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A stored setting whose kind does not fit the kind asked for.
class ERegistryException : public ELWException {
    using ELWException::ELWException;
};

// A file that cannot be opened ("Cannot open file "%s". %s").
class EFOpenError : public ELWException {
public:
    using ELWException::ELWException;
    // The error for a file name and the system's reason.
    static EFOpenError ForFile(const QString& fileName, const QString& reason) {
        return EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
    }
};

// The text of a file that cannot be created or replaced, also for errors of other kinds.
inline QString CannotCreateFileText(const QString& fileName, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason);
}

// A file that cannot be created or replaced ("Cannot create file "%s". %s").
class EFCreateError : public ELWException {
public:
    using ELWException::ELWException;
    static EFCreateError ForFile(const QString& fileName, const QString& reason) {
        return EFCreateError(CannotCreateFileText(fileName, reason));
    }
};

// A stream that ended before the data it promised.
class EReadError : public ELWException {
    using ELWException::ELWException;
};

// The stream encryption component: unknown frame flags or a method without a cipher.
class EEncryptionError : public ELWException {
    using ELWException::ELWException;
};

// Damaged zlib data.
class EZDecompressionError : public ELWException {
    using ELWException::ELWException;
};

// A built-in resource that does not exist.
class EResNotFound : public ELWException {
    using ELWException::ELWException;
};

// A stream that did not take all the data written to it.
class EWriteError : public ELWException {
    using ELWException::ELWException;
};

// A list asked to hold an item it already holds ("Duplicates not allowed").
class EListError : public ELWException {
    using ELWException::ELWException;
};

// A worker thread used against its life cycle: started twice, or handed to a runner once running.
class EThread : public ELWException {
    using ELWException::ELWException;
};

// A text that is not valid JSON where JSON was expected.
class EJSONError : public ELWException {
    using ELWException::ELWException;
};
