#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

// A copy of a when flag is true, else of b.
QVariant IfThenVariant(bool flag, const QVariant& a, const QVariant& b);

// Base64 by groups of four characters. A text whose length is not a multiple of four gives
// nothing; a character outside the alphabet ("=" included) adds no bits and shortens its group
// by one byte.
QByteArray Base64Decode(const QByteArray& s);

// Form encoding of the UTF-8 bytes of s, up to the first zero byte: letters, digits and
// ! $ ' ( ) * - . @ _ stay, a blank becomes "+", every other byte becomes %XX.
QString URLEncode(const QString& s);
// An address of the web: http or https with a host, as the downloader reads it. Addresses from
// outside (a catalogue answer) must not reach local files or resources.
bool IsWebAddress(const QString& url);

// The lines of a text: a line ends at CR LF, CR or LF, and a break at the very end starts no
// further line.
QStringList SplitTextLines(const QString& text);

// Case rules of language ids and attribute names: only the ASCII letters change case.
QString AsciiUpperCase(const QString& s);
// <0, 0 or >0 as a is before, equal to or after b with ASCII letters compared ignoring case.
int CompareTextAscii(const QString& a, const QString& b);
bool SameTextAscii(const QString& a, const QString& b);
