/*
 * Checks that text becomes an XML document and that attributes can be looked up whatever the case
 * of their ASCII letters. The attribute test parses its one-element input with XMLFromText, so it
 * rests on what the first test establishes. FindAttributeNode tells whether an attribute exists,
 * GetAttrDef gives its value or a default, and one table drives both.
 */
#include "uXMLUtils.h"

#include <QDomElement>
#include <QTest>

class TestXMLUtils : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void xmlFromText_data();
    void xmlFromText();
    void attributes_data();
    void attributes();
};

void TestXMLUtils::xmlFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("active");
    QTest::newRow("document") << QStringLiteral("<?xml version=\"1.0\"?><Language name=\"x\"/>") << true;
    // A string is already decoded, so the utf-16 in the declaration must not decide how it is
    // read.
    QTest::newRow("declared encoding is ignored for text")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?><a>\u00e9</a>") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("unclosed") << QStringLiteral("<a><b></a>") << false;
    QTest::newRow("two roots") << QStringLiteral("<a/><b/>") << false;
}

void TestXMLUtils::xmlFromText() {
    QFETCH(QString, text);
    QFETCH(bool, active);
    const auto document = XMLFromText(text);
    // Text that does not parse still yields a value; the failure shows as Active being false and a
    // document without a root element.
    QVERIFY(document.has_value());
    QCOMPARE(document->Active, active);
    QCOMPARE(!document->Document.documentElement().isNull(), active);
}

void TestXMLUtils::attributes_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    QTest::newRow("exact") << QStringLiteral("<a LocaleID=\"1033\"/>") << QStringLiteral("LocaleID") << true
                           << QStringLiteral("1033");
    QTest::newRow("other case") << QStringLiteral("<a LocaleID=\"1033\"/>") << QStringLiteral("localeid")
                                << true << QStringLiteral("1033");
    QTest::newRow("missing") << QStringLiteral("<a LocaleID=\"1033\"/>") << QStringLiteral("Charset") << false
                             << QStringLiteral("def");
    // The two lookups part here: the node is found, yet its empty value gives way to the default.
    QTest::newRow("empty value counts as missing")
        << QStringLiteral("<a Charset=\"\"/>") << QStringLiteral("Charset") << true << QStringLiteral("def");
    // XML names are case-sensitive, so one element may hold all three spellings; the exact one is
    // taken although NAME stands before it.
    QTest::newRow("exact spelling wins")
        << QStringLiteral("<a NAME=\"upper\" name=\"lower\" Name=\"mixed\"/>") << QStringLiteral("name")
        << true << QStringLiteral("lower");
    QTest::newRow("only ASCII letters fold") << QStringLiteral("<a \u00c9t=\"1\"/>")
                                             << QStringLiteral("\u00e9t") << false << QStringLiteral("def");
}

void TestXMLUtils::attributes() {
    QFETCH(QString, element);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, value);
    const auto document = XMLFromText(element);
    // Ends the row before the document is dereferenced, should parsing fail.
    QVERIFY(document && document->Active);
    const QDomElement root = document->Document.documentElement();
    QCOMPARE(!FindAttributeNode(root, name).isNull(), found);
    QCOMPARE(GetAttrDef(root, name, QStringLiteral("def")), value);
    // Only elements carry attributes.
    QVERIFY(FindAttributeNode(document->Document, name).isNull());
    // A null node is accepted and gives the default.
    QCOMPARE(GetAttrDef(QDomNode(), name, QStringLiteral("def")), QStringLiteral("def"));
}

QTEST_GUILESS_MAIN(TestXMLUtils)
#include "tst_XMLUtils.moc"
