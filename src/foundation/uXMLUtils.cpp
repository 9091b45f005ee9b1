/*
 * Finds XML attributes without regard to ASCII case and turns text into a DOM document. GetAttrDef
 * builds on FindAttributeNode, so its callers can't tell a missing attribute from an empty one.
 */
#include "uXMLUtils.h"

#include "uStringUtils.h"

#include <QDomNamedNodeMap>

QDomAttr FindAttributeNode(const QDomNode& node, const QString& name) {
    if (node.isNull() || !node.isElement())
        return {};
    const QDomNamedNodeMap attributes = node.attributes();
    QDomAttr found;
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attr = attributes.item(i).toAttr();
        if (attr.isNull() || !SameTextAscii(attr.name(), name))
            continue;
        if (attr.name() == name)
            return attr;
        // Keeps the smallest name seen so far. Asked for "name" with "Name" and "NAME" present,
        // the loop ends at "NAME" whichever comes first, because 'A' sorts before 'a'.
        if (found.isNull() || attr.name() < found.name())
            found = attr;
    }
    return found;
}

QString GetAttrDef(const QDomNode& node, const QString& name, const QString& def) {
    const QDomAttr attr = FindAttributeNode(node, name);
    if (attr.isNull())
        return def;
    const QString value = attr.value();
    return value.isEmpty() ? def : value;
}

std::optional<TXMLDocument> XMLFromText(const QString& text) {
    TXMLDocument result;
    result.Active = result.Document.setContent(text);
    if (!result.Active) {
        // The parser leaves what it read before the error; an inactive document holds nothing.
        result.Document = QDomDocument();
        return result;
    }
    if (result.Document.documentElement().isNull())
        return std::nullopt;
    return result;
}
