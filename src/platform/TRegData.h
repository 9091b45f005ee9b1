#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>

// Registry data types, numbered as the registry numbers them.
using TRegDataType = quint32;
inline constexpr TRegDataType REG_NONE = 0;
inline constexpr TRegDataType REG_SZ = 1;
inline constexpr TRegDataType REG_EXPAND_SZ = 2;
inline constexpr TRegDataType REG_BINARY = 3;
inline constexpr TRegDataType REG_DWORD = 4;
inline constexpr TRegDataType REG_MULTI_SZ = 7;
inline constexpr TRegDataType REG_QWORD = 11;

// One stored value: its registry data type and its data in the form that type holds
// (text, 32- or 64-bit number, bytes, list of texts).
class TRegData {
public:
    TRegData() = default; // REG_NONE without data

    static TRegData FromNone(const QByteArray& bytes);
    static TRegData FromString(const QString& text);
    static TRegData FromExpandString(const QString& text);
    static TRegData FromBinary(const QByteArray& bytes);
    static TRegData FromDword(quint32 number);
    static TRegData FromMultiString(const QStringList& texts);
    static TRegData FromQword(quint64 number);

    TRegDataType Type() const { return m_type; }
    // REG_SZ and REG_EXPAND_SZ: the text as written, without the terminating NUL.
    QString Text() const { return m_text; }
    // REG_BINARY and REG_NONE: the bytes.
    QByteArray Bytes() const { return m_bytes; }
    // REG_DWORD and REG_QWORD: the number.
    quint64 Number() const { return m_number; }
    // REG_MULTI_SZ: the texts.
    QStringList Texts() const { return m_texts; }

    // The size of the data as the registry counts it: UTF-16 texts with their terminating NULs.
    qint64 DataSize() const;

    bool operator==(const TRegData& other) const = default;

    // The type's name as it stands in a values file ("REG_SZ", ...); empty for a type we do not keep.
    static QString TypeName(TRegDataType type);
    // The type of a name; false when there is no such type.
    static bool TypeFromName(const QString& name, TRegDataType& type);

private:
    explicit TRegData(TRegDataType type, QString text = {}, QByteArray bytes = {}, quint64 number = 0,
                      QStringList texts = {})
        : m_type(type), m_text(std::move(text)), m_bytes(std::move(bytes)), m_number(number),
          m_texts(std::move(texts)) {}

    TRegDataType m_type = REG_NONE;
    QString m_text;
    QByteArray m_bytes;
    quint64 m_number = 0;
    QStringList m_texts;
};
