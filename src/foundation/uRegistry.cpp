/*
 * Reads and writes typed values in the registry, opening the key anew for each call. The typed
 * reads go through ReadOrDefault to RegReadValue, which fetches the raw data with GetData and
 * checks its size before its type. The typed writes go to RegWriteValue, which converts with
 * DataOfKind and then stores. Reads raise on data that does not fit, while writes report a failure
 * only to TRegistryBatch. The kind itself is not stored, so a value must be read as the kind it
 * was written as.
 */
#include "uRegistry.h"

#include "TRegValues.h"
#include "uErrors.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <optional>

namespace {

[[noreturn]] void RaiseInvalidType(const QString& name) {
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

[[noreturn]] void RaiseGetDataFailed(const QString& name) {
    throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
}

// Reads a value into a buffer of bufferSize bytes: data larger than the buffer cannot be read, whatever
// its type. The type is checked by the caller after this.
TRegData GetData(const TRegistry& registry, const QString& name, qint64 bufferSize) {
    const std::optional<TRegData> data = registry.ReadData(name);
    // The size is tested first, which decides the message: a 5-byte binary read as an integer
    // fails here, while a 3-byte one passes and is then refused for its type.
    if (!data || data->DataSize() > bufferSize)
        RaiseGetDataFailed(name);
    return *data;
}

qint32 ReadDword(const TRegistry& registry, const QString& name) {
    const TRegData data = GetData(registry, name, 4);
    if (data.Type() != REG_DWORD)
        RaiseInvalidType(name);
    // The 32 bits are taken as signed, so a stored 0xFFFFFFFF reads as -1.
    return qint32(quint32(data.Number()));
}

// The 8 bytes of a currency, float or date kind, as a little-endian 64-bit pattern.
quint64 ReadBinary8(const TRegistry& registry, const QString& name) {
    const TRegData data = GetData(registry, name, 8);
    // GetData only sets an upper limit, so data shorter than 8 bytes has to be refused here.
    if (data.Type() != REG_BINARY || data.DataSize() != 8)
        RaiseInvalidType(name);
    const QByteArray bytes = data.Bytes();
    quint64 pattern = 0;
    // Going from the last byte to the first leaves the first stored byte lowest, whatever the byte
    // order of the machine: 10 27 followed by six zero bytes gives 0x2710, which is 10000 or a
    // currency of 1.0.
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        pattern = (pattern << 8) | quint8(bytes.at(i));
    return pattern;
}

// Takes a plain int so that numbers outside the enumeration get a result too: a kind above 7 gives
// empty text and a negative one the integer 0. The kinds left for the last line are currency,
// float and the date kinds.
QVariant EmptyValue(int kind) {
    if (kind == rvkString || kind > rvkDateTime)
        return QString();
    if (kind == rvkBoolean)
        return false;
    if (kind == rvkInteger || kind < 0)
        return 0;
    return 0.0;
}

// The inverse of ReadBinary8: the lowest byte of the pattern is stored first.
TRegData Binary8(quint64 pattern) {
    QByteArray bytes(8, '\0');
    qToLittleEndian(pattern, bytes.data());
    return TRegData::FromBinary(bytes);
}

// The data a value is stored as; nullopt when the value does not convert to the kind.
std::optional<TRegData> DataOfKind(TRegValueKind kind, const QVariant& value) {
    bool ok = false;
    switch (kind) {
    case rvkString:
        // An invalid variant is let through and stored as empty text; only a valid one of a type
        // with no text form is refused.
        if (value.isValid() && !value.canConvert<QString>())
            return std::nullopt;
        return TRegData::FromString(value.toString());
    case rvkInteger: {
        const int number = value.toInt(&ok);
        return ok ? std::optional(TRegData::FromDword(quint32(number))) : std::nullopt;
    }
    case rvkBoolean:
        // This kind has no failure case: a value that does not convert to a boolean is stored as
        // 0.
        return TRegData::FromDword(value.toBool() ? 1 : 0);
    case rvkCurrency: {
        const double amount = value.toDouble(&ok);
        // An amount of 0.03125 scales to 312.5, is stored as 312 and reads back as 0.0312.
        const double scaled = std::nearbyint(amount * 10000.0); // to nearest, ties to even
        // The upper limit is excluded because 2^63 is one more than the largest qint64, while
        // -2^63 still fits. The test must come before the cast, which is undefined for a number
        // out of range.
        if (!ok || !std::isfinite(scaled) || scaled < -9223372036854775808.0 ||
            scaled >= 9223372036854775808.0)
            return std::nullopt;
        return Binary8(quint64(qint64(scaled)));
    }
    case rvkFloat:
    case rvkDate:
    case rvkTime:
    case rvkDateTime: {
        // Dates arrive as a number of days, so 1.5 is noon on 31 December 1899. The bits of the
        // double are stored unchanged and read back exactly.
        const double number = value.toDouble(&ok);
        return ok ? std::optional(Binary8(std::bit_cast<quint64>(number))) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The value read as the kind when it exists, else the default. The key is opened twice, once to look and
// once to read, as each helper opens it for itself.
QVariant ReadOrDefault(HKEY rootKey, const QString& key, const QString& name, TRegValueKind kind,
                       const QVariant& defaultValue) {
    // Only a missing value gives the default; a stored empty text or 0 wins over it. If the value
    // disappears between the two openings, the result is the kind's empty value and not the
    // default.
    return RegValueExists(rootKey, key, name) ? RegReadValue(rootKey, key, name, kind) : defaultValue;
}

} // namespace

bool RegValueExists(HKEY RootKey, const QString& Key, const QString& Name) {
    TRegistry registry;
    registry.SetRootKey(RootKey);
    return registry.OpenKeyReadOnly(Key) && registry.ValueExists(Name);
}

QVariant RegReadValue(HKEY RootKey, const QString& Key, const QString& Name, TRegValueKind Kind) {
    // This is also the result for a kind that the switch below has no case for.
    QVariant result = EmptyValue(Kind);
    TRegistry registry;
    registry.SetRootKey(RootKey);
    if (!registry.OpenKeyReadOnly(Key) || !registry.ValueExists(Name))
        return result;
    switch (Kind) {
    case rvkString:
        // A string read accepts every stored type, so a number comes back as its decimal text
        // instead of raising.
        result = RegReadStringAny(registry, Name);
        break;
    case rvkInteger:
        result = ReadDword(registry, Name);
        break;
    case rvkBoolean:
        result = ReadDword(registry, Name) != 0;
        break;
    case rvkCurrency:
        // The pattern must become signed before the division: all bits set is -1 and gives
        // -0.0001, not a huge amount.
        result = double(qint64(ReadBinary8(registry, Name))) / 10000.0;
        break;
    case rvkFloat:
    case rvkDate:
    case rvkTime:
    case rvkDateTime:
        result = std::bit_cast<double>(ReadBinary8(registry, Name));
        break;
    }
    return result;
}

void RegWriteValue(HKEY RootKey, const QString& Key, const QString& Name, TRegValueKind Kind,
                   const QVariant& Value) {
    // A write never reports a failure: what cannot be stored is not stored.
    try {
        // The registry object is made inside the try block, so that an exception from its
        // construction is caught as well.
        TRegistry registry;
        registry.SetRootKey(RootKey);
        // Inside a batch a lost value makes the whole batch fail (see TRegistryBatch).
        if (!registry.OpenKey(Key, true)) {
            TRegistryBatch::NoteFailure(RegistryKeyFolder(RootKey, Key),
                                        QStringLiteral("The folder cannot be created"));
            return;
        }
        const std::optional<TRegData> data = DataOfKind(Kind, Value);
        // WriteData is reached only after a successful conversion, so a value of the wrong kind
        // leaves the stored one untouched.
        if (!data || !registry.WriteData(Name, *data))
            TRegistryBatch::NoteFailure(RegistryKeyFolder(RootKey, Key) + TRegValues::FileName(),
                                        QStringLiteral("The value \"%1\" cannot be stored").arg(Name));
    } catch (...) {
        TRegistryBatch::NoteFailure(RegistryKeyFolder(RootKey, Key),
                                    QStringLiteral("The value cannot be stored"));
    }
}

QString RegReadString(HKEY RootKey, const QString& Key, const QString& Name, const QString& Default) {
    return ReadOrDefault(RootKey, Key, Name, rvkString, Default).toString();
}

int RegReadInteger(HKEY RootKey, const QString& Key, const QString& Name, int Default) {
    return ReadOrDefault(RootKey, Key, Name, rvkInteger, Default).toInt();
}

bool RegReadBool(HKEY RootKey, const QString& Key, const QString& Name, bool Default) {
    return ReadOrDefault(RootKey, Key, Name, rvkBoolean, Default).toBool();
}

double RegReadFloat(HKEY RootKey, const QString& Key, const QString& Name, double Default) {
    return ReadOrDefault(RootKey, Key, Name, rvkFloat, Default).toDouble();
}

void RegWriteString(HKEY RootKey, const QString& Key, const QString& Name, const QString& Value) {
    RegWriteValue(RootKey, Key, Name, rvkString, Value);
}

void RegWriteInteger(HKEY RootKey, const QString& Key, const QString& Name, int Value) {
    RegWriteValue(RootKey, Key, Name, rvkInteger, Value);
}

void RegWriteBool(HKEY RootKey, const QString& Key, const QString& Name, bool Value) {
    RegWriteValue(RootKey, Key, Name, rvkBoolean, Value);
}

void RegWriteFloat(HKEY RootKey, const QString& Key, const QString& Name, double Value) {
    RegWriteValue(RootKey, Key, Name, rvkFloat, Value);
}

QString RegReadStringAny(const TRegistry& Registry, const QString& Name) {
    const std::optional<TRegData> data = Registry.ReadData(Name);
    if (!data)
        return {};
    switch (data->Type()) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString text = data->Text();
        // Text stored with a terminator or with several parts is cut at the first NUL: "ab", NUL,
        // "cd" gives "ab".
        const qsizetype end = text.indexOf(QChar(0));
        return end < 0 ? text : text.left(end);
    }
    case REG_DWORD:
        // Signed like ReadDword, so 0xFFFFFFFF becomes "-1".
        return QString::number(qint32(quint32(data->Number())));
    case REG_BINARY:
        return QString::fromLocal8Bit(data->Bytes());
    default:
        return {};
    }
}
