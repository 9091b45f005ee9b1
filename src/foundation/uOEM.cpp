/*
 * Decrypts the branding file into memory and takes the fields of a TOEMInfo from the attributes of
 * the XML root. Failures to open or decrypt leave as exceptions, while unreadable XML returns the
 * still empty record.
 */
#include "uOEM.h"

#include "Encryption.h"
#include "uErrors.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>

TOEMInfo ReadOEMInfo(const QString& fileName) {
    TOEMInfo info;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::ForFile(fileName, file.errorString());
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    DecryptToStream(file, buffer, true);

    // A document that cannot be parsed leaves every field empty.
    QDomDocument doc;
    // data() hands over the whole buffer whatever its position, so no rewind is needed after the
    // decryption.
    if (!doc.setContent(buffer.data()))
        return info;
    const QDomElement root = doc.documentElement();
    if (root.isNull())
        return info;
    // An attribute that is absent gives empty text.
    info.Name = root.attribute(QStringLiteral("Name"));
    info.HomepageLink = root.attribute(QStringLiteral("HomepageLink"));
    info.SupportLink = root.attribute(QStringLiteral("SupportLink"));
    info.Company = root.attribute(QStringLiteral("Company"));
    info.ShortCompanyName = root.attribute(QStringLiteral("ShortCompanyName"));
    info.Product = root.attribute(QStringLiteral("Product"));
    return info;
}
