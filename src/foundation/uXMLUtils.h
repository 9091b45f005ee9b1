#pragma once

#include <QDomAttr>
#include <QDomDocument>
#include <QDomNode>
#include <QString>

#include <optional>

// The attribute of node whose name equals name ignoring ASCII case; a null attribute when there
// is none. When several differ only in case, the one spelled exactly as asked wins, else the
// first by ordinal name order (the parser keeps no attribute order).
QDomAttr FindAttributeNode(const QDomNode& node, const QString& name);

// The attribute's text, or def when it is missing or empty.
QString GetAttrDef(const QDomNode& node, const QString& name, const QString& def);

// A document made from text. Active is false when the text did not parse.
struct TXMLDocument {
    QDomDocument Document;
    bool Active = false;
};

// Nothing when the text parsed but holds no root element; callers test both that and Active.
std::optional<TXMLDocument> XMLFromText(const QString& text);
