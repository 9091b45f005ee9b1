/*
 * Checks two formatters: FormatFloat, which lays out one number after a picture such as 0.##, and
 * FormatText, which fills % directives from a list of variants. Most cases are rows of a data slot
 * that the test of the same name runs one by one, with separators passed in explicitly so that the
 * machine's locale has no say. Separate tests cover faulty directives, which must throw, and huge
 * widths and precisions, which must be cut down instead of obeyed. The last one changes the
 * default locale and is the only one that depends on it.
 */
#include "uFormat.h"

#include <QtTest>
#include <stdexcept>

// Number pictures and format directives, with both kinds of separators.
class TestFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatFloat_data();
    void formatFloat();
    void formatText_data();
    void formatText();
    void formatTextErrors();
    void formatTextWidthsAreBounded_data();
    void formatTextWidthsAreBounded();
    void userFormatFollowsLocale();
};

void TestFormat::formatFloat_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0.## trims zeros") << "0.##" << 2.5 << false << "2.5";
    QTest::newRow("0.## whole") << "0.##" << 1000.0 << false << "1000";
    // As a double 2.675 lies slightly below the half, so rounding its binary value would give
    // 2.67. The result 2.68 requires rounding the decimal digits.
    QTest::newRow("0.## rounds half up") << "0.##" << 2.675 << false << "2.68";
    QTest::newRow("0.## tiny") << "0.##" << 0.004 << false << "0";
    QTest::newRow("0.## negative") << "0.##" << -1.234 << false << "-1.23";
    // The sign is dropped when nothing but zero is left after rounding, so no "-0" appears.
    QTest::newRow("0.## negative rounds to zero") << "0.##" << -0.001 << false << "0";
    // Rounding up carries through the nines into a new integer digit: 9.96 becomes 10.0.
    QTest::newRow("0.0 carry") << "0.0" << 9.96 << false << "10.0";
    QTest::newRow("0.0 comma") << "0.0" << 1.5 << true << "1,5";
    QTest::newRow("grouping") << ",0.00" << 1234567.891 << false << "1,234,567.89";
    QTest::newRow("grouping german") << ",0.00" << 1234567.891 << true << "1.234.567,89";
    QTest::newRow("percent sections positive") << ",0.00%;-,0.00%" << 12.345 << false << "12.35%";
    // The second section writes its own minus, so the number goes in without its sign; otherwise
    // there would be two.
    QTest::newRow("percent sections negative") << ",0.00%;-,0.00%" << -1234.5 << false << "-1,234.50%";
    // A third section stands for zero and may hold nothing but quoted text.
    QTest::newRow("zero section") << "0.00;-0.00;'nil'" << 0.0 << false << "nil";
    QTest::newRow("quoted literal") << "0.0 'oz'" << 3.25 << false << "3.3 oz";
    // A # shows a digit only if there is one, so the zero before the point is left out, where 0 in
    // that place would force it.
    QTest::newRow("hash integer") << "#.##" << 0.5 << false << ".5";
    QTest::newRow("min int digits") << "000" << 7.0 << false << "007";
    // Large values are written out in full, never with an exponent.
    QTest::newRow("large") << "0" << 1e15 << false << "1000000000000000";
}

void TestFormat::formatFloat() {
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(bool, german);
    QFETCH(QString, expected);
    const TFormatSettings fs =
        german ? TFormatSettings{QLatin1Char(','), QLatin1Char('.')} : EnglishUSFormatSettings();
    QCOMPARE(FormatFloat(picture, value, fs), expected);
}

void TestFormat::formatText_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("%d oz") << "%d oz" << QVariantList{40} << "40 oz";
    QTest::newRow("%s") << "[%s] %s" << QVariantList{QStringLiteral("t"), QStringLiteral("x")} << "[t] x";
    QTest::newRow("%.1f") << "Gold total: %.1f oz" << QVariantList{12.25} << "Gold total: 12.3 oz";
    // The default is two decimals, and 1.005 is rounded by its decimal digits to 1.01, although
    // the double lies just below the half.
    QTest::newRow("%f default 2") << "%f" << QVariantList{1.005} << "1.01";
    QTest::newRow("%n grouping") << "%n" << QVariantList{1234.5} << "1,234.50";
    QTest::newRow("%.0n") << "%.0n" << QVariantList{1234567.0} << "1,234,567";
    QTest::newRow("%5d") << "%5d|" << QVariantList{42} << "   42|";
    QTest::newRow("%-5d") << "%-5d|" << QVariantList{42} << "42   |";
    // For whole numbers the precision is the least number of digits, filled up with zeros, not a
    // count of decimals.
    QTest::newRow("%.3d") << "%.3d" << QVariantList{7} << "007";
    QTest::newRow("%x") << "%x" << QVariantList{255} << "FF";
    QTest::newRow("%%") << "100%%" << QVariantList{} << "100%";
    QTest::newRow("index") << "%1:s %0:s" << QVariantList{QStringLiteral("a"), QStringLiteral("b")} << "b a";
    QTest::newRow("%.2s") << "%.2s" << QVariantList{QStringLiteral("abc")} << "ab";
    QTest::newRow("%d negative") << "%d" << QVariantList{-5} << "-5";
    // With %e the precision counts all the digits, including the one before the point: 3 gives
    // 1.23. The exponent has a sign and three digits.
    QTest::newRow("%e") << "%.3e" << QVariantList{1234.0} << "1.23E+003";
    QTest::newRow("%30s") << "%30s|" << QVariantList{QStringLiteral("x")} << QString(29, u' ') + "x|";
    // The star takes the width from the argument list, before the value itself: 4 is used up
    // first, then "ab" is padded on the right.
    QTest::newRow("%-*s") << "%-*s|" << QVariantList{4, QStringLiteral("ab")} << "ab  |";
    QTest::newRow("%.20f") << "%.20f" << QVariantList{0.5} << "0.50000000000000000000";
    QTest::newRow("%.12d") << "%.12d" << QVariantList{42} << "000000000042";
    QTest::newRow("%.17e") << "%.17e" << QVariantList{1.0} << "1.0000000000000000E+000";
    // A width of 1000 is still obeyed in full: 999 blanks and the x.
    QTest::newRow("wide %s at the bound")
        << "%1000s" << QVariantList{QStringLiteral("x")} << QString(999, u' ') + "x";
}

void TestFormat::formatText() {
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(FormatText(format, args, EnglishUSFormatSettings()), expected);
}

void TestFormat::formatTextErrors() {
    // A directive without its argument, or with one of another kind, is a program fault.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatText(QStringLiteral("%d"), {}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatText(QStringLiteral("%d"), {QStringLiteral("x")}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatText(QStringLiteral("%s"), {1.5}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatText(QStringLiteral("%q"), {1}));
    // A percent sign at the end of the text has no directive letter after it and is refused, not
    // printed as it stands.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatText(QStringLiteral("50%"), {}));
    // An index past every argument finds none.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             FormatText(QStringLiteral("%99999999999999:s"), {QStringLiteral("x")}));
}

void TestFormat::formatTextWidthsAreBounded_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("starts");

    const QVariantList text{QStringLiteral("x")};
    QTest::newRow("width") << "%1000000000s" << text << QString();
    QTest::newRow("left width") << "%-1111111110s|" << text << "x";
    QTest::newRow("width past any int") << "%99999999999999999999999s" << text << QString();
    QTest::newRow("%d precision") << "%.2000000000d" << QVariantList{7} << "0";
    QTest::newRow("%x precision") << "%.2000000000x" << QVariantList{7} << "0";
    QTest::newRow("%e width") << "%1111111110e" << QVariantList{1.5} << QString();
    QTest::newRow("%e precision") << "%.1111111110e" << QVariantList{1.5} << "1.5";
    QTest::newRow("%f precision") << "%.1111111110f" << QVariantList{1.5} << "1.5";
    QTest::newRow("%n precision") << "%.1111111110n" << QVariantList{1.5} << "1.5";
    QTest::newRow("%g precision") << "%.1111111110g" << QVariantList{1.5} << "1.5";
    // 2 to the power of 40 does not fit into 32 bits and would be cut to 0 there, so a width from
    // an argument has to be bounded while it is still wide.
    QTest::newRow("* width") << "%*s" << QVariantList{qlonglong(1) << 40, QStringLiteral("x")} << QString();
    QTest::newRow("several directives")
        << "%1000000000s%1000000000s" << QVariantList{QStringLiteral("a"), QStringLiteral("b")} << QString();
}

void TestFormat::formatTextWidthsAreBounded() {
    // Format texts come from language files: no number in them may decide how much is allocated.
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, starts);
    const QString out = FormatText(format, args, EnglishUSFormatSettings());
    // No row has more than two directives, so the limit is twice the greatest width, with 8
    // characters to spare for each.
    QVERIFY2(out.size() <= 2 * (MaxFormatWidth + 8), qPrintable(QString::number(out.size())));
    QVERIFY(out.size() >= 1);
    // Trimming removes the padding, so the start of the value can be compared however wide the
    // field became.
    QVERIFY2(out.trimmed().startsWith(starts), qPrintable(out.left(40)));
}

void TestFormat::userFormatFollowsLocale() {
    // A QLocale made without arguments copies the current default, which is put back at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Without settings the separators come from the default locale at the time of the call, while
    // explicit settings, as in the next line, override it.
    QCOMPARE(FormatFloat(QStringLiteral("0.0"), 1.5), QStringLiteral("1,5"));
    QCOMPARE(FormatFloat(QStringLiteral("0.0"), 1.5, EnglishUSFormatSettings()), QStringLiteral("1.5"));
    QLocale::setDefault(saved);
}

// Only text is handled here, so an application object without a GUI is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
