// The main window's themes: the ribbon's style and colour scheme, the skin (an application palette
// of our own) dark or light, the accent, the style module's colours and the window's own colour;
// every text readable on its surface; a theme after another as if alone; a burst of previews; a
// theme without a skin after a preview; the splash window left as the desktop gave it; what the
// windows really paint, read against what it is painted on.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "MainWindowTest.h"
#include "TActionList.h"
#include "TCheckBoxEdit.h"
#include "TGrid.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TLWStyle.h"
#include "TPictureEdit.h"
#include "TRibbon.h"
#include "TRibbonPopupMenu.h"
#include "TRibbonStatusBar.h"
#include "dmStyles.h"
#include "frmEdit.h"
#include "frmMain.h"
#include "frmOptions.h"
#include "frmSplash.h"
#include "uDefaults.h"
#include "uMainFormEvents.h"
#include "uRibbonTheme.h"
#include "uThemeSkin.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>
#include <algorithm>

namespace {

const QList<QPalette::ColorGroup> kGroups{QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// Text roles and the surfaces they are drawn on.
const QList<QPair<QPalette::ColorRole, QPalette::ColorRole>> kTextOnSurface{
    {QPalette::WindowText, QPalette::Window},
    {QPalette::Text, QPalette::Base},
    {QPalette::Text, QPalette::AlternateBase},
    {QPalette::ButtonText, QPalette::Button},
    {QPalette::ToolTipText, QPalette::ToolTipBase},
    {QPalette::PlaceholderText, QPalette::Base},
    {QPalette::Link, QPalette::Base},
    {QPalette::BrightText, QPalette::Base}};

bool isDark(const QColor& color) {
    return color.toRgb().lightness() < 128;
}

QColor accentColor(int accent) {
    switch (accent) {
    case 0:
        return QColor(0xEA, 0xA5, 0x3E);
    case 2:
        return QColor(0x20, 0x72, 0x45);
    case 3:
        return QColor(0xD2, 0x47, 0x26);
    case 4:
        return QColor(0x80, 0x38, 0x7B);
    default:
        return QColor(0x2B, 0x57, 0x9A);
    }
}

// Every colour of a palette, group by group and role by role.
QStringList colours(const QPalette& palette) {
    QStringList list;
    for (QPalette::ColorGroup group : kGroups)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            list << palette.color(group, QPalette::ColorRole(role)).name(QColor::HexArgb);
    return list;
}

// What a theme puts on screen, for comparing one road with another.
QStringList onScreen(TLGWMainForm& form) {
    QStringList all;
    all << colours(QApplication::palette()) << colours(QToolTip::palette()) << colours(form.palette())
        << colours(form.Ribbon->palette()) << colours(form.StatusBar->palette());
    for (const TLWStyle* style : DM_Styles->StyleRepository())
        all << style->objectName() << style->Color().name(QColor::HexArgb)
            << style->TextColor().name(QColor::HexArgb);
    all << DM_Styles->BackColor.name();
    all << QString::number(form.Ribbon->Style()) << form.Ribbon->ColorSchemeName()
        << QString::number(form.Ribbon->ColorSchemeAccent());
    return all;
}

void verifyReadable(const QColor& text, const QColor& surface, const char* what) {
    const double ratio = TRibbonColorScheme::Contrast(text, surface);
    if (ratio < 4.5)
        QFAIL(qPrintable(QStringLiteral("%1: %2 on %3 is %4 : 1")
                             .arg(QLatin1String(what), text.name(), surface.name())
                             .arg(ratio, 0, 'f', 2)));
}

// The area of a widget within the window it lies in.
QRect areaIn(const QWidget& widget, const QWidget& window) {
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The most common colour of an area, leaving out the pixels of another: a surface.
QColor mostCommonColour(const QImage& image, const QRect& area, const QRect& except = QRect()) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!except.contains(x, y))
                ++counts[image.pixel(x, y)];
    QRgb surface = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            surface = it.key();
        }
    return QColor(surface);
}

// The strongest contrast any pixel of an area has with a given surface colour.
double contrastOn(const QImage& image, const QRect& area, const QColor& surface) {
    double strongest = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, TRibbonColorScheme::Contrast(QColor(image.pixel(x, y)), surface));
    return strongest;
}

// The strongest contrast a pixel of the area has with the area's most common colour (its surface):
// what a mark or a text drawn on that surface shows.
double markContrast(const QImage& image, const QRect& area) {
    return contrastOn(image, area, mostCommonColour(image, area));
}

// The contrast of what is drawn in an area against what lies just around it.
double contrastWithin(const QImage& image, const QRect& area) {
    return contrastOn(image, area, mostCommonColour(image, area.adjusted(-3, -3, 3, 3) & image.rect(), area));
}

// What was measured in one window of one theme, for a message naming every shortfall at once.
struct TReading {
    QString What;
    double Ratio;
    double Least;
};

QString shortfalls(const QList<TReading>& readings) {
    QStringList failed;
    for (const TReading& reading : readings)
        if (reading.Ratio < reading.Least)
            failed << QStringLiteral("%1 %2 : 1 (%3 needed)")
                          .arg(reading.What)
                          .arg(reading.Ratio, 0, 'f', 2)
                          .arg(reading.Least, 0, 'f', 1);
    return failed.join(QStringLiteral("; "));
}

} // namespace

class TestMainTheme : public QObject, private TMainWindowTest {
    Q_OBJECT

private:
    QPalette m_desktop;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void themes_data();
    void themes();
    void aThenBGivesB_data();
    void aThenBGivesB();
    void aThemeWithoutASkinAfterAPreview();
    void aBurstOfPreviewsAppliesTheLast();
    void aThemeAppliedDirectlyDropsPostedPreviews();
    void theSplashKeepsTheDesktopLooks();
    void captionBandsFollowTheMenu();
    void arrowsShowOnTheirSurfaces_data();
    void arrowsShowOnTheirSurfaces();
    void windowsReadInEveryTheme_data();
    void windowsReadInEveryTheme();
};

void TestMainTheme::initTestCase() {
    QVERIFY(SetUpTestCase());
    m_desktop = QApplication::palette();
}

void TestMainTheme::cleanupTestCase() {
    TearDownTestCase();
}

void TestMainTheme::init() {
    SetUpTest();
    // Every test starts from the desktop's palette, with no theme.
    SetSkinPalette(m_desktop);
    ThemeIndex = -1;
    ColorSchemeAccentIndex = 0;
}

void TestMainTheme::cleanup() {
    SetSkinPalette(m_desktop);
    TearDownTest();
}

void TestMainTheme::themes_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("accent");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("scheme");
    // 0 none (the skin stays), 1 light, 2 dark.
    QTest::addColumn<int>("skin");
    QTest::addColumn<bool>("darkScheme");

    struct TRow {
        int Theme;
        TRibbonStyle Style;
        const char* Scheme;
        int Skin;
    };
    const TRow rows[] = {
        {-1, rs2016, "White", 0},   {0, rs2019, "Black", 2},     {1, rs2019, "Colorful", 1},
        {2, rs2019, "DarkGray", 2}, {3, rs2019, "White", 1},     {4, rs2016, "Colorful", 1},
        {5, rs2016, "DarkGray", 2}, {6, rs2016, "LightGray", 2}, {7, rs2016, "MediumGray", 2},
        {8, rs2016, "White", 1},    {9, rs2013, "DarkGray", 2},  {10, rs2013, "LightGray", 1},
        {11, rs2013, "White", 1},   {12, rs2010, "Blue", 1},     {13, rs2010, "Black", 2},
        {14, rs2010, "Silver", 1},  {15, rs2007, "Blue", 1},     {16, rs2007, "Silver", 1},
        {17, rs2007, "Black", 2},   {25, rs2016, "White", 0},
    };
    for (const TRow& row : rows)
        for (int accent : {0, 1, 2, 3, 4, 7}) {
            const QString scheme = QString::fromLatin1(row.Scheme);
            const bool dark = scheme == QLatin1String("Black") || scheme == QLatin1String("DarkGray");
            QTest::addRow("theme %d, accent %d", row.Theme, accent)
                << row.Theme << accent << int(row.Style) << scheme << row.Skin << dark;
        }
}

void TestMainTheme::themes() {
    QFETCH(int, theme);
    QFETCH(int, accent);
    QFETCH(int, style);
    QFETCH(QString, scheme);
    QFETCH(int, skin);
    QFETCH(bool, darkScheme);
    TLGWMainForm form;
    const QPalette before = QApplication::palette();
    form.ApplyTheme(theme, accent);

    QCOMPARE(int(form.Ribbon->Style()), style);
    QCOMPARE(form.Ribbon->ColorSchemeName(), scheme);
    QCOMPARE(form.Ribbon->ColorSchemeAccent(), accent);

    // The skin.
    const QPalette app = QApplication::palette();
    if (skin == 0) {
        QCOMPARE(colours(app), colours(before));
    } else {
        QCOMPARE(isDark(app.color(QPalette::Window)), skin == 2);
        QCOMPARE(isDark(app.color(QPalette::Base)), skin == 2);
        for (QPalette::ColorGroup group : kGroups) {
            QCOMPARE(app.color(group, QPalette::Highlight), group == QPalette::Disabled
                                                                ? app.color(group, QPalette::Highlight)
                                                                : accentColor(accent));
            QCOMPARE(app.color(group, QPalette::HighlightedText), QColor(Qt::white));
        }
        // Every role set in every group.
        for (QPalette::ColorGroup group : kGroups)
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                QVERIFY(app.isBrushSet(group, QPalette::ColorRole(role)));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (const auto& [text, surface] : kTextOnSurface)
                verifyReadable(app.color(group, text), app.color(group, surface), "skin");
        QCOMPARE(colours(QToolTip::palette()), colours(app));
    }

    // The style module: back and text, border, panel and its text, selection.
    const QColor back = DM_Styles->tvContent->Color();
    const QColor text = DM_Styles->tvContent->TextColor();
    QCOMPARE(DM_Styles->BackColor, back);
    QCOMPARE(DM_Styles->tvBackground->Color(), back);
    QCOMPARE(DM_Styles->tvBackground->TextColor(), text);
    QCOMPARE(isDark(back), darkScheme);
    verifyReadable(text, back, "back");
    const QColor panel = DM_Styles->tvFilterBox->Color();
    const QColor panelText = DM_Styles->tvFilterBox->TextColor();
    QCOMPARE(DM_Styles->tvFindPanel->Color(), panel);
    QCOMPARE(DM_Styles->tvGroupByBox->TextColor(), panelText);
    verifyReadable(panelText, panel, "panel");
    QCOMPARE(DM_Styles->StyleCardViewBorder->Color(), QColor(0x80, 0x80, 0x80));
    QCOMPARE(DM_Styles->tvSelection->Color(), accentColor(accent));
    QCOMPARE(DM_Styles->tvSelection->TextColor(), QColor(Qt::white));
    QCOMPARE(DM_Styles->StyleCardSelection->Color(), accentColor(accent));
    QCOMPARE(DM_Styles->StyleCardSelection->TextColor(), QColor(Qt::white));
    QCOMPARE(DM_Styles->StyleCardCaptionRow->Color(), DarkenColor(back, 20));
    verifyReadable(text, DM_Styles->StyleCardCaptionRow->Color(), "caption row");
    // The band: the panel's colour with the back's text; the window's own colour.
    QCOMPARE(DM_Styles->StyleRibbonBackground->Color(), panel);
    QCOMPARE(DM_Styles->StyleRibbonBackground->TextColor(), text);
    verifyReadable(text, panel, "band");
    QCOMPARE(form.palette().color(QPalette::Window), panel);
    verifyReadable(form.palette().color(QPalette::WindowText), form.palette().color(QPalette::Window),
                   "window");

    // The ribbon's own parts read too: tab row, panel, status bar.
    const QPalette ribbon = form.Ribbon->palette();
    verifyReadable(ribbon.color(QPalette::WindowText), ribbon.color(QPalette::Window), "tab row");
    const TRibbonColorScheme& colors = form.Ribbon->ColorScheme();
    verifyReadable(colors.PanelText, colors.Panel, "ribbon panel");
    verifyReadable(colors.GroupCaptionText, colors.Panel, "group captions");
    const QPalette status = form.StatusBar->palette();
    verifyReadable(status.color(QPalette::WindowText), status.color(QPalette::Window), "status bar");
    // The tab row: the accent's in "Colorful", dark or light as the scheme elsewhere.
    if (scheme == QLatin1String("Colorful"))
        QCOMPARE(ribbon.color(QPalette::Window).toRgb().hue() / 10, colors.Accent.toRgb().hue() / 10);
    else
        QCOMPARE(isDark(ribbon.color(QPalette::Window)), darkScheme);
}

void TestMainTheme::aThenBGivesB_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("accentA");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("accentB");
    for (int b = 0; b < 18; ++b)
        for (int a : {-1, 0, 4, 6, 12, 25})
            if (a != b)
                QTest::addRow("%d then %d", a, b) << a << (a + 1) % 5 << b << b % 5;
}

// Role by role, a theme after another gives what it gives alone.
void TestMainTheme::aThenBGivesB() {
    QFETCH(int, a);
    QFETCH(int, accentA);
    QFETCH(int, b);
    QFETCH(int, accentB);
    QStringList alone;
    {
        ThemeIndex = b;
        ColorSchemeAccentIndex = accentB;
        TLGWMainForm form;
        alone = onScreen(form);
    }
    SetSkinPalette(m_desktop);
    ThemeIndex = a;
    ColorSchemeAccentIndex = accentA;
    TLGWMainForm form;
    form.ApplyTheme(b, accentB);
    QCOMPARE(onScreen(form), alone);
}

// An index without a skin after a preview: the ribbon and the colours as for that index, the
// skin as the preview left it; the palette kept before the preview brings the desktop's back.
void TestMainTheme::aThemeWithoutASkinAfterAPreview() {
    ThemeIndex = 25;
    TLGWMainForm form;
    const QPalette found = CurrentSkinPalette();
    QCOMPARE(colours(found), colours(m_desktop));
    QCoreApplication::postEvent(&form, new TApplyThemeEvent(0, 4));
    QCoreApplication::sendPostedEvents(&form);
    QCoreApplication::sendPostedEvents(&form);
    const QPalette black = SkinPalette(TThemeSkin::Black, 4);
    QCOMPARE(colours(QApplication::palette()), colours(black));

    form.ApplyTheme(25, 0);
    QCOMPARE(form.Ribbon->Style(), rs2016);
    QCOMPARE(form.Ribbon->ColorSchemeName(), QStringLiteral("White"));
    QCOMPARE(colours(QApplication::palette()), colours(black));
    QVERIFY(!isDark(DM_Styles->tvContent->Color()));

    SetSkinPalette(found);
    form.ApplyTheme(25, 0);
    QCOMPARE(colours(QApplication::palette()), colours(m_desktop));
}

void TestMainTheme::aBurstOfPreviewsAppliesTheLast() {
    ThemeIndex = 4;
    TLGWMainForm form;
    QSignalSpy looks(form.Ribbon, &TRibbon::LooksChanged);
    int paletteChanges = 0;
    struct TCounter : QObject {
        int& Count;
        explicit TCounter(int& count) : Count(count) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
                ++Count;
            return false;
        }
    } counter(paletteChanges);
    qApp->installEventFilter(&counter);
    for (const auto& [theme, accent] : QList<QPair<int, int>>{{0, 0}, {3, 1}, {13, 2}, {16, 3}, {9, 4}})
        QCoreApplication::postEvent(&form, new TApplyThemeEvent(theme, accent));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&counter);
    QCOMPARE(looks.count(), 1);
    QCOMPARE(paletteChanges, 1);
    QCOMPARE(form.Ribbon->Style(), rs2013);
    QCOMPARE(form.Ribbon->ColorSchemeName(), QStringLiteral("DarkGray"));
    QCOMPARE(form.Ribbon->ColorSchemeAccent(), 4);
    QCOMPARE(colours(QApplication::palette()), colours(SkinPalette(TThemeSkin::DarkGray, 4)));
}

// The stored theme applied after the options window closes comes after any preview still posted.
void TestMainTheme::aThemeAppliedDirectlyDropsPostedPreviews() {
    ThemeIndex = 3;
    TLGWMainForm form;
    QCoreApplication::postEvent(&form, new TApplyThemeEvent(0, 4));
    QCoreApplication::sendPostedEvents(&form);
    form.ApplyTheme(3, 0);
    QCoreApplication::postEvent(&form, new TApplyThemeEvent(13, 2));
    form.ApplyTheme(3, 1);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(form.Ribbon->ColorSchemeName(), QStringLiteral("White"));
    QCOMPARE(form.Ribbon->ColorSchemeAccent(), 1);
    QCOMPARE(colours(QApplication::palette()), colours(SkinPalette(TThemeSkin::White, 1)));
}

void TestMainTheme::theSplashKeepsTheDesktopLooks() {
    auto* splash = new TSplashForm();
    splash->show();
    const QStringList looks = colours(splash->palette());
    const auto* status = splash->findChild<QLabel*>(QStringLiteral("lText"));
    QVERIFY(status);
    const QStringList statusLooks = colours(status->palette());
    QCOMPARE(looks, colours(m_desktop));
    {
        ThemeIndex = 0;
        ColorSchemeAccentIndex = 4;
        TLGWMainForm form;
        QVERIFY(isDark(QApplication::palette().color(QPalette::Window)));
        form.ApplyTheme(13, 2);
        QCOMPARE(colours(splash->palette()), looks);
        QCOMPARE(colours(status->palette()), statusLooks);
    }
    delete splash;
}

// A menu's captioned band is drawn from the menu's palette of the moment: dark under a dark skin.
void TestMainTheme::captionBandsFollowTheMenu() {
    ThemeIndex = 3;
    TLGWMainForm form;
    QMenu* menu = form.pmTableViewCustomize;
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    auto* band = menu->findChild<QLabel*>(QStringLiteral("sepConfiguration_band"));
    QVERIFY(band);
    const auto bandColour = [band] {
        const QImage image = band->grab().toImage();
        return QColor(image.pixel(2, 2));
    };
    QVERIFY(!isDark(bandColour()));
    form.ApplyTheme(0, 1);
    QVERIFY(isDark(bandColour()));
    verifyReadable(band->palette().color(QPalette::WindowText), bandColour(), "band");
    menu->hide();
}

void TestMainTheme::arrowsShowOnTheirSurfaces_data() {
    QTest::addColumn<int>("theme");
    // A light ribbon over a dark skin, a dark one, and a light one.
    for (const int theme : {6, 7, 0, 13, 3, 12})
        QTest::addRow("theme %d", theme) << theme;
}

// The group rows' branch arrows on the table's field and the scroll bar's arrows on its buttons
// show in every theme, also where the ribbon's band and the skin differ.
void TestMainTheme::arrowsShowOnTheirSurfaces() {
    QFETCH(int, theme);
    QVERIFY(OpenItems(40));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    form.ApplyTheme(theme, 1);
    form.GridTableView->ExpandAll();
    QCoreApplication::processEvents();
    QTreeView& tree = *form.GridTableView->Tree();
    // A group row in view, and the room its branch takes (one indentation per level).
    QModelIndex group;
    QRect row;
    for (int y = 0; y < tree.viewport()->height() && !group.isValid(); y += 4) {
        const QModelIndex at = tree.indexAt(QPoint(tree.viewport()->width() / 2, y));
        if (at.isValid() && tree.model()->hasChildren(at.siblingAtColumn(0)) &&
            tree.visualRect(at).top() >= 0) {
            group = at.siblingAtColumn(0);
            row = tree.visualRect(at);
        }
    }
    QVERIFY(group.isValid());
    int levels = 1;
    for (QModelIndex parent = group.parent(); parent.isValid(); parent = parent.parent())
        ++levels;
    const QImage field = tree.viewport()->grab().toImage();
    const QRect branch(0, row.top(), tree.indentation() * levels, row.height());
    QVERIFY2(markContrast(field, branch) >= 3.0, qPrintable(QString::number(markContrast(field, branch))));

    QScrollBar& bar = *tree.verticalScrollBar();
    QVERIFY(bar.isVisible());
    const QImage scroll = bar.grab().toImage();
    const QRect arrow(0, 0, bar.width(), bar.width());
    QVERIFY2(markContrast(scroll, arrow) >= 3.0, qPrintable(QString::number(markContrast(scroll, arrow))));
}

void TestMainTheme::windowsReadInEveryTheme_data() {
    QTest::addColumn<int>("theme");
    for (int theme = 0; theme < 18; ++theme)
        QTest::addRow("theme %d", theme) << theme;
}

// In the item editor and the options window as they paint themselves: the editor's captions
// against its body, a picture's hint against the picture's area and the "Rare" check box against
// what lies around it at 4.5 : 1, and a disabled field's text against the field at 3 : 1. The
// default accent is the one that read worst on a body painted in it.
void TestMainTheme::windowsReadInEveryTheme() {
    QFETCH(int, theme);
    QVERIFY(OpenItems(3));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    form.ApplyTheme(theme, 0);
    ThemeIndex = theme;
    ColorSchemeAccentIndex = 0;

    QList<TReading> readings;
    int editors = 0;
    TAbstractRibbonDBEditForm::SetShowModalHook([&](TAbstractRibbonDBEditForm& window) {
        ++editors;
        auto& editor = static_cast<TLGWEditForm&>(window);
        editor.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&editor)); }();
        auto* rare = qobject_cast<TCheckBoxEdit*>(editor.FieldEditor(QStringLiteral("Rare")));
        [&] { QVERIFY(rare); }();
        if (!rare)
            return int(mrCancel);
        QCheckBox& box = *rare->CheckBox();
        box.setCheckState(Qt::Unchecked);
        // Empty pictures beside the pages show their hints on the window's body (the edit is
        // cancelled).
        editor.imgObverse->ClearPicture();
        editor.imgReverse->ClearPicture();
        for (QWidget* page : {editor.tsGeneralInfo, editor.tsSpecs, editor.tsMorePics}) {
            editor.lgTabs->setCurrentWidget(page);
            QCoreApplication::processEvents();
            const QImage image = editor.grab().toImage();
            // The page and the picture column beside the pages.
            for (QLabel* caption : editor.LayoutControl->findChildren<QLabel*>())
                if (caption->isVisible() && !caption->text().isEmpty()) {
                    const QRect area = areaIn(*caption, editor);
                    readings << TReading{QStringLiteral("caption \"%1\"").arg(caption->text()),
                                         markContrast(image, area), 4.5};
                }
            for (TPictureEdit* picture : editor.LayoutControl->findChildren<TPictureEdit*>())
                if (picture->isVisible() && picture->Picture().Empty())
                    readings << TReading{QStringLiteral("hint of ") + picture->objectName(),
                                         markContrast(image, areaIn(*picture, editor).adjusted(2, 2, -2, -2)),
                                         4.5};
            if (box.isVisible() && page->isAncestorOf(&box)) {
                QStyleOptionButton option;
                option.initFrom(&box);
                const QRect indicator =
                    box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
                const QRect area = indicator.translated(box.mapTo(&editor, QPoint(0, 0)));
                readings << TReading{QStringLiteral("check box"), contrastWithin(image, area), 4.5};
            }
        }
        window.CancelChanges();
        return int(mrCancel);
    });
    const bool edited = form.actEdit->Execute();
    TAbstractRibbonDBEditForm::SetShowModalHook({});
    QVERIFY(edited);
    QCOMPARE(editors, 1);
    // Every kind was measured.
    for (const char* kind : {"caption", "hint", "check box"})
        QVERIFY2(std::any_of(readings.cbegin(), readings.cend(),
                             [kind](const TReading& r) { return r.What.startsWith(QLatin1String(kind)); }),
                 kind);

    // The proxy's fields, disabled while the connection is direct.
    int options = 0;
    TAbstractLayoutForm::SetShowModalHook([&](TAbstractLayoutForm& window) {
        ++options;
        auto* optionsForm = qobject_cast<TOptionsForm*>(&window);
        [&] { QVERIFY(optionsForm); }();
        if (!optionsForm)
            return;
        QLineEdit& host = *optionsForm->edtProxyHost;
        host.setText(QStringLiteral("proxy.example"));
        window.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
        [&] { QVERIFY(host.isVisible() && !host.isEnabled()); }();
        const QRect field = areaIn(host, window).adjusted(3, 3, -3, -3);
        const QImage image = window.grab().toImage();
        readings << TReading{QStringLiteral("disabled field"), markContrast(image, field), 3.0};
        window.reject();
    });
    ShowOptions(&form, true);
    TAbstractLayoutForm::SetShowModalHook({});
    QCOMPARE(options, 1);
    const QString failed = shortfalls(readings);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

QTEST_MAIN(TestMainTheme)

#include "tst_MainTheme.moc"
