#include "uProtect.h"

#include "uFolderSync.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <nettle/gcm.h>
#include <nettle/memops.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t KeySize = 32;
constexpr size_t NonceSize = GCM_IV_SIZE;
constexpr size_t TagSize = GCM_DIGEST_SIZE;
// Bound to every value, so that a value of another format can never pass as this one.
constexpr uint8_t AssociatedData[] = {'l', 'w', 'p', '1'};

// Key bytes that are wiped when they go out of scope.
struct Key {
    std::array<uint8_t, KeySize> bytes{};
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { explicit_bzero(bytes.data(), bytes.size()); }
};

void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
}

void fillRandom(uint8_t* data, size_t size) {
    std::array<quint32, 8> words;
    while (size > 0) {
        QRandomGenerator::system()->generate(words.begin(), words.end());
        const size_t n = qMin(size, sizeof words);
        std::memcpy(data, words.data(), n);
        data += n;
        size -= n;
    }
    explicit_bzero(words.data(), sizeof words);
}

// Runs a read or write call until all size bytes are through; step(done) moves the bytes
// from offset done on.
template <typename Step> bool transferFully(size_t size, Step step) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool readFully(int fd, uint8_t* data, size_t size) {
    return transferFully(size, [&](size_t done) { return ::read(fd, data + done, size - done); });
}

bool writeFully(int fd, const uint8_t* data, size_t size) {
    return transferFully(size, [&](size_t done) { return ::write(fd, data + done, size - done); });
}

enum class KeyFile { Loaded, Missing, Refused };

// Reads an existing key file. Only a regular file of the user's own with exactly one key in
// it is taken; one that others may read is first made the user's alone.
KeyFile loadKey(const QByteArray& path, Key& key) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? KeyFile::Missing : KeyFile::Refused;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              st.st_size == off_t(KeySize);
    if (ok && (st.st_mode & (S_IRWXG | S_IRWXO)))
        ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ok = ok && readFully(fd, key.bytes.data(), KeySize);
    ::close(fd);
    return ok ? KeyFile::Loaded : KeyFile::Refused;
}

// Writes a new key beside the key file and links it into place, so that no reader ever sees
// a half-written key and a key made at the same time elsewhere is never overwritten.
bool createKey(const QByteArray& path, Key& key) {
    QByteArray temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // O_CREAT | O_EXCL, mode 0600
    if (fd < 0)
        return false;
    fillRandom(key.bytes.data(), KeySize);
    bool ok =
        ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeFully(fd, key.bytes.data(), KeySize) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::link(temp.constData(), path.constData()) != 0) {
        ok = false;
        if (errno == EEXIST)
            ok = loadKey(path, key) == KeyFile::Loaded;
    }
    ::unlink(temp.constData());
    // The key's name lasts through a power cut once its folder is on the disk too.
    if (ok)
        SyncFolderOf(QFile::decodeName(path));
    return ok;
}

bool loadOrCreateKey(const QString& keyFile, Key& key) {
    // A relative name would put the key wherever the program happens to run.
    if (!QFileInfo(keyFile).isAbsolute())
        return false;
    const QByteArray path = QFile::encodeName(keyFile);
    const KeyFile state = loadKey(path, key);
    if (state != KeyFile::Missing)
        return state == KeyFile::Loaded;
    QDir().mkpath(QFileInfo(keyFile).absolutePath());
    return createKey(path, key);
}

void startGcm(gcm_aes256_ctx& ctx, const Key& key, const uint8_t* nonce) {
    gcm_aes256_set_key(&ctx, key.bytes.data());
    gcm_aes256_set_iv(&ctx, NonceSize, nonce);
    gcm_aes256_update(&ctx, sizeof AssociatedData, AssociatedData);
}

} // namespace

bool IsProtectedText(const QString& stored) {
    return stored.startsWith(QLatin1String(ProtectedPrefix));
}

std::optional<QString> ProtectText(const QString& plain, const QString& keyFile) {
    if (plain.isEmpty())
        return QString();
    Key key;
    if (!loadOrCreateKey(keyFile, key))
        return std::nullopt;

    QByteArray clear = plain.toUtf8();
    QByteArray sealed(qsizetype(NonceSize) + clear.size() + qsizetype(TagSize), '\0');
    auto* nonce = reinterpret_cast<uint8_t*>(sealed.data());
    uint8_t* cipherText = nonce + NonceSize;
    uint8_t* tag = cipherText + clear.size();
    fillRandom(nonce, NonceSize);

    gcm_aes256_ctx ctx;
    startGcm(ctx, key, nonce);
    gcm_aes256_encrypt(&ctx, size_t(clear.size()), cipherText,
                       reinterpret_cast<const uint8_t*>(clear.constData()));
    gcm_aes256_digest(&ctx, TagSize, tag);
    explicit_bzero(&ctx, sizeof ctx);
    wipe(clear);
    return QLatin1String(ProtectedPrefix) + QString::fromLatin1(sealed.toBase64());
}

QString UnprotectText(const QString& stored, const QString& keyFile, bool* wasProtected) {
    const bool isProtected = IsProtectedText(stored);
    if (wasProtected)
        *wasProtected = isProtected;
    if (!isProtected)
        return stored;

    const auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(qsizetype(std::strlen(ProtectedPrefix))).toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < qsizetype(NonceSize + TagSize))
        return QString();
    const QByteArray& sealed = decoded.decoded;
    const auto* nonce = reinterpret_cast<const uint8_t*>(sealed.constData());
    const uint8_t* cipherText = nonce + NonceSize;
    const size_t length = size_t(sealed.size()) - NonceSize - TagSize;
    const uint8_t* tag = cipherText + length;

    Key key;
    const QByteArray path = QFile::encodeName(keyFile);
    if (!QFileInfo(keyFile).isAbsolute() || loadKey(path, key) != KeyFile::Loaded)
        return QString();
    QByteArray clear(qsizetype(length), '\0');
    std::array<uint8_t, TagSize> expected;
    gcm_aes256_ctx ctx;
    startGcm(ctx, key, nonce);
    gcm_aes256_decrypt(&ctx, length, reinterpret_cast<uint8_t*>(clear.data()), cipherText);
    gcm_aes256_digest(&ctx, TagSize, expected.data());
    explicit_bzero(&ctx, sizeof ctx);
    QString result;
    if (memeql_sec(expected.data(), tag, TagSize))
        result = QString::fromUtf8(clear);
    wipe(clear);
    return result;
}
