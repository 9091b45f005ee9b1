#pragma once

#include "uErrors.h"

// An error reported by SQLite. The message is SQLite's own text (sqlite3_errmsg), which the
// application's error handler shows to the user as it stands.
class EDatabaseError : public ELWException {
public:
    EDatabaseError(QString message, int resultCode, int extendedCode)
        : ELWException(std::move(message)), m_resultCode(resultCode), m_extendedCode(extendedCode) {}
    int ResultCode() const noexcept { return m_resultCode; }
    int ExtendedCode() const noexcept { return m_extendedCode; }

private:
    int m_resultCode;
    int m_extendedCode;
};

// Misuse of a data set or a value it cannot take: not in edit state, a required field without a
// value, an unknown field, a text that is not a number. The message is shown to the user.
class EDataSetError : public ELWException {
    using ELWException::ELWException;
};
