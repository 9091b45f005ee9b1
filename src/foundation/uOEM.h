#pragma once

#include <QString>

// The product and company names and web links of a build, from its branding file.
struct TOEMInfo {
    QString Name;
    QString Company;
    QString ShortCompanyName;
    QString Product;
    QString HomepageLink;
    QString SupportLink;
};

// Reads the branding file: a frame decoded with the build's branding key whose content,
// inflated when it is a zlib stream, is an XML document with the values as attributes of its
// root element. A file that cannot be opened raises EFOpenError and a frame that cannot be
// decoded raises its error; XML that cannot be read leaves the fields it did not reach empty.
TOEMInfo ReadOEMInfo(const QString& fileName);
