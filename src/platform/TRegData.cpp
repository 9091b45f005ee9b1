/*
 * Builds typed registry values and works out their size and type name. Each From method sets the
 * type and the one field that type uses, leaving the others at their defaults, so values of one
 * type compare equal exactly when that field does. A single name table serves lookups in both
 * directions.
 */
#include "TRegData.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<TRegDataType, const char*>, 7> kTypeNames = {{
    {REG_NONE, "REG_NONE"},
    {REG_SZ, "REG_SZ"},
    {REG_EXPAND_SZ, "REG_EXPAND_SZ"},
    {REG_BINARY, "REG_BINARY"},
    {REG_DWORD, "REG_DWORD"},
    {REG_MULTI_SZ, "REG_MULTI_SZ"},
    {REG_QWORD, "REG_QWORD"},
}};

} // namespace

TRegData TRegData::FromNone(const QByteArray& bytes) {
    return TRegData(REG_NONE, {}, bytes);
}

TRegData TRegData::FromString(const QString& text) {
    return TRegData(REG_SZ, text);
}

TRegData TRegData::FromExpandString(const QString& text) {
    return TRegData(REG_EXPAND_SZ, text);
}

TRegData TRegData::FromBinary(const QByteArray& bytes) {
    return TRegData(REG_BINARY, {}, bytes);
}

TRegData TRegData::FromDword(quint32 number) {
    return TRegData(REG_DWORD, {}, {}, number);
}

TRegData TRegData::FromMultiString(const QStringList& texts) {
    return TRegData(REG_MULTI_SZ, {}, {}, 0, texts);
}

TRegData TRegData::FromQword(quint64 number) {
    return TRegData(REG_QWORD, {}, {}, number);
}

qint64 TRegData::DataSize() const {
    switch (m_type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        // Two bytes per UTF-16 unit, with one more unit for the NUL: "ab" takes (2 + 1) * 2 = 6.
        return (qint64(m_text.size()) + 1) * 2;
    case REG_DWORD:
        return 4;
    case REG_QWORD:
        return 8;
    case REG_MULTI_SZ: {
        // The list "a", "bc" takes 2 + 4 + 6 = 12 bytes; an empty list takes 2.
        qint64 size = 2; // the empty text that ends the list
        for (const QString& text : m_texts)
            size += (qint64(text.size()) + 1) * 2;
        return size;
    }
    default:
        return m_bytes.size();
    }
}

QString TRegData::TypeName(TRegDataType type) {
    for (const auto& [value, name] : kTypeNames)
        if (value == type)
            return QString::fromLatin1(name);
    return {};
}

// The match is case-sensitive, and type keeps its old value when the name is not found.
bool TRegData::TypeFromName(const QString& name, TRegDataType& type) {
    for (const auto& [value, typeName] : kTypeNames) {
        if (name == QLatin1String(typeName)) {
            type = value;
            return true;
        }
    }
    return false;
}
