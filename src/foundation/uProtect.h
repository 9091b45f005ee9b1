#pragma once

#include <QString>

#include <optional>

// Secret setting values (the proxy password) are stored protected: AES-256-GCM under a random
// key of the user's own, kept in a key file that only the user can read. The stored text is
// ProtectedPrefix followed by base64(nonce | ciphertext | tag).
inline constexpr char ProtectedPrefix[] = "lwp1:";

// True when stored carries the prefix of a protected value.
bool IsProtectedText(const QString& stored);

// The stored form of plain; empty plain gives empty text. The key file, an absolute path, is
// created (mode 0600) when it does not exist yet. No value when the key cannot be had (a relative
// or empty keyFile included): the caller must then not store the secret at all.
std::optional<QString> ProtectText(const QString& plain, const QString& keyFile);

// The plain text of a stored value. A value without the prefix is a password stored in clear
// by an earlier version and is returned as it is (wasProtected false). A protected value that
// does not decrypt and authenticate with the key (or whose key is missing) gives empty text.
QString UnprotectText(const QString& stored, const QString& keyFile, bool* wasProtected = nullptr);
