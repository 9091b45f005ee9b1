#pragma once

#include "uErrors.h"

// An error reported by SQLite. The message is what the user sees: SQLite's own text
// (sqlite3_errmsg), or for the failures that concern the file as a whole (it is read-only, another
// program holds it locked, it is damaged, a JSON value in it cannot be read) a sentence of the
// language file that names the file (TSQLiteConnection::ErrorOf). Reason() keeps SQLite's own text,
// for messages that name the file themselves.
class EDatabaseError : public ELWException {
public:
    EDatabaseError(QString message, int resultCode, int extendedCode)
        : ELWException(message), m_reason(std::move(message)), m_resultCode(resultCode),
          m_extendedCode(extendedCode) {}
    EDatabaseError(QString message, QString reason, int resultCode, int extendedCode)
        : ELWException(std::move(message)), m_reason(std::move(reason)), m_resultCode(resultCode),
          m_extendedCode(extendedCode) {}
    // Why the statement failed, without the file's name: SQLite's text, or the message itself when
    // the error did not come from SQLite.
    const QString& Reason() const noexcept { return m_reason; }
    int ResultCode() const noexcept { return m_resultCode; }
    int ExtendedCode() const noexcept { return m_extendedCode; }

private:
    QString m_reason;
    int m_resultCode;
    int m_extendedCode;
};

// Misuse of a data set or a value it cannot take: not in edit state, a required field without a
// value, an unknown field, a text that is not a number. The message is shown to the user.
class EDataSetError : public ELWException {
    using ELWException::ELWException;
};
