#include "uFormat.h"

#include <QtTest>
#include <stdexcept>

// The number pictures and format directives of the original, with both separators.
class tst_format : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatFloat_data();
    void formatFloat();
    void formatText_data();
    void formatText();
    void formatTextErrors();
    void userFormatFollowsLocale();
};

void tst_format::formatFloat_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0.## trims zeros") << "0.##" << 2.5 << false << "2.5";
    QTest::newRow("0.## whole") << "0.##" << 1000.0 << false << "1000";
    QTest::newRow("0.## rounds half up") << "0.##" << 2.675 << false << "2.68";
    QTest::newRow("0.## tiny") << "0.##" << 0.004 << false << "0";
    QTest::newRow("0.## negative") << "0.##" << -1.234 << false << "-1.23";
    QTest::newRow("0.## negative rounds to zero") << "0.##" << -0.001 << false << "0";
    QTest::newRow("0.0 carry") << "0.0" << 9.96 << false << "10.0";
    QTest::newRow("0.0 comma") << "0.0" << 1.5 << true << "1,5";
    QTest::newRow("grouping") << ",0.00" << 1234567.891 << false << "1,234,567.89";
    QTest::newRow("grouping german") << ",0.00" << 1234567.891 << true << "1.234.567,89";
    QTest::newRow("percent sections positive") << ",0.00%;-,0.00%" << 12.345 << false << "12.35%";
    QTest::newRow("percent sections negative") << ",0.00%;-,0.00%" << -1234.5 << false << "-1,234.50%";
    QTest::newRow("zero section") << "0.00;-0.00;'nil'" << 0.0 << false << "nil";
    QTest::newRow("quoted literal") << "0.0 'oz'" << 3.25 << false << "3.3 oz";
    QTest::newRow("hash integer") << "#.##" << 0.5 << false << ".5";
    QTest::newRow("min int digits") << "000" << 7.0 << false << "007";
    QTest::newRow("large") << "0" << 1e15 << false << "1000000000000000";
}

void tst_format::formatFloat() {
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(bool, german);
    QFETCH(QString, expected);
    const TFormatSettings fs =
        german ? TFormatSettings{QLatin1Char(','), QLatin1Char('.')} : EnglishUSFormatSettings();
    QCOMPARE(FormatFloat(picture, value, fs), expected);
}

void tst_format::formatText_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("%d oz") << "%d oz" << QVariantList{40} << "40 oz";
    QTest::newRow("%s") << "[%s] %s" << QVariantList{QStringLiteral("t"), QStringLiteral("x")} << "[t] x";
    QTest::newRow("%.1f") << "Gold total: %.1f oz" << QVariantList{12.25} << "Gold total: 12.3 oz";
    QTest::newRow("%f default 2") << "%f" << QVariantList{1.005} << "1.01";
    QTest::newRow("%n grouping") << "%n" << QVariantList{1234.5} << "1,234.50";
    QTest::newRow("%.0n") << "%.0n" << QVariantList{1234567.0} << "1,234,567";
    QTest::newRow("%5d") << "%5d|" << QVariantList{42} << "   42|";
    QTest::newRow("%-5d") << "%-5d|" << QVariantList{42} << "42   |";
    QTest::newRow("%.3d") << "%.3d" << QVariantList{7} << "007";
    QTest::newRow("%x") << "%x" << QVariantList{255} << "FF";
    QTest::newRow("%%") << "100%%" << QVariantList{} << "100%";
    QTest::newRow("index") << "%1:s %0:s" << QVariantList{QStringLiteral("a"), QStringLiteral("b")} << "b a";
    QTest::newRow("%.2s") << "%.2s" << QVariantList{QStringLiteral("abc")} << "ab";
    QTest::newRow("%d negative") << "%d" << QVariantList{-5} << "-5";
    QTest::newRow("%e") << "%.3e" << QVariantList{1234.0} << "1.23E+003";
}

void tst_format::formatText() {
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(FormatText(format, args, EnglishUSFormatSettings()), expected);
}

void tst_format::formatTextErrors() {
    // A directive without its argument, or with one of another kind, is a program fault.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatText(QStringLiteral("%d"), {}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatText(QStringLiteral("%d"), {QStringLiteral("x")}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatText(QStringLiteral("%s"), {1.5}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatText(QStringLiteral("%q"), {1}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatText(QStringLiteral("50%"), {}));
}

void tst_format::userFormatFollowsLocale() {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(FormatFloat(QStringLiteral("0.0"), 1.5), QStringLiteral("1,5"));
    QCOMPARE(FormatFloat(QStringLiteral("0.0"), 1.5, EnglishUSFormatSettings()), QStringLiteral("1.5"));
    QLocale::setDefault(saved);
}

QTEST_GUILESS_MAIN(tst_format)
#include "tst_format.moc"
