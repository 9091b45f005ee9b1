// The main window's texts from the loaded language: a language lacking ids gives empty texts and
// the window holds together, right to left on and back for the window, its menus and dialogs,
// Qt's own catalogue by locale id with the grid's texts, the texts of our own widgets on open
// windows, and a switch with a collection open.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "MainWindowTest.h"
#include "TActionList.h"
#include "TGrid.h"
#include "TGridCardView.h"
#include "TGridChartView.h"
#include "TGridFilter.h"
#include "TGridFilterBar.h"
#include "TGridFindPanel.h"
#include "TGridReportLink.h"
#include "TGridTableView.h"
#include "THyperLinkEdit.h"
#include "THyperLinkItem.h"
#include "TLWAction.h"
#include "TPictureEdit.h"
#include "TPictureItem.h"
#include "TRibbon.h"
#include "TRibbonApplicationButton.h"
#include "TRibbonButton.h"
#include "TRibbonPopupMenu.h"
#include "TVerticalGrid.h"
#include "TWebCamDialog.h"
#include "dmInternalData.h"
#include "frmDBProperties.h"
#include "frmEdit.h"
#include "frmMain.h"
#include "uDefaults.h"
#include "uFileUtils.h"
#include "uPackTranslations.h"
#include "uResources.h"
#include "uZTStrings.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// The built-in English with other root attributes and some texts replaced.
QByteArray englishWith(const QByteArray& attributes, const QList<QPair<QByteArray, QByteArray>>& texts) {
    // The start tag, from "<Language" through the first ">", is swapped as a whole, so no built-in
    // attribute survives: a caller that wants a reading direction has to pass BiDiMode itself.
    QByteArray xml = LoadResourceBytes(QStringLiteral("ENGLISHLANG"));
    const qsizetype start = xml.indexOf("<Language");
    const qsizetype end = xml.indexOf('>', start);
    xml.replace(start, end - start + 1, "<Language " + attributes + ">");
    for (const auto& [id, text] : texts) {
        // The class [^<]* cannot run past the element's own closing tag, so one element is matched
        // and its neighbours stay. An id the English file lacks matches nothing and is passed over
        // without a failure.
        const QRegularExpression element(
            QStringLiteral("<String name=\"%1\">[^<]*</String>").arg(QString::fromLatin1(id)));
        QString s = QString::fromUtf8(xml);
        // Both arguments go to one arg call, which fills the places in a single pass. That keeps a
        // %1 inside a text: "Grafico: %1" is written with its %1 intact, where two chained calls
        // could fill it. The text goes in as raw XML, so an ampersand must come escaped:
        // "&amp;Taglia" is read back as "&Taglia".
        s.replace(element, QStringLiteral("<String name=\"%1\">%2</String>")
                               .arg(QString::fromLatin1(id), QString::fromUtf8(text)));
        xml = s.toUtf8();
    }
    return xml;
}

// Asks for a text of Qt's own rather than of the language files. Without a translation, translate
// returns its source text, so "Cancel" stands both for English and for no catalogue at all.
QString qtCancel() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

// Where a text of our own widgets shows.
enum TOwnText {
    otRibbonFile,
    otHyperLinkHint,
    otPictureMenu,
    otPictureLoadFilter,
    otPictureMessage,
    otWebCamMessage,
    otFilterOperator,
    otFilterBar,
    otChartCustomize,
    otChartDiagram,
    otPrintPreview,
    otFindPanel,
    otSortMenu,
    otGroupButtonHint
};

// The Italian texts the rows of ownTexts switch to.
const QList<QPair<QByteArray, QByteArray>> ItalianOwnTexts = {
    {"cSRibbonFile", "Archivio"},
    {"cSHyperLinkHint", "Ctrl+clic per aprire il collegamento"},
    {"cSImgEditCut", "&amp;Taglia"},
    {"cSImgEditLoadFilter", "Immagini (*.png *.jpg);;Tutti i file (*)"},
    {"cSImgEditNotAPicture", "Il file non è un'immagine di un formato noto."},
    {"cSWebCamNotFound", "Nessuna webcam trovata."},
    {"cSGridFilterContains", "contiene"},
    {"cSGridChartCustomize", "Personalizza..."},
    {"cSGridChartDiagramFmt", "Grafico: %1"},
    {"cSMainactPrintPreview", "Anteprima di stampa"},
    {"cSGridFindNullText", "Cerca..."},
    {"cSGridGroupButtonHint", "Clic per cambiare l'ordine"},
};

} // namespace

// Qt Test runs init and cleanup around each data row, while the language files are written once in
// initTestCase and shared. The loaded language, Qt's catalogue and the application's reading
// direction belong to the process, not to a window, so a test that changes them has to be followed
// by a reset.
class TestMainLocalize : public QObject, private TMainWindowTest {
    Q_OBJECT

private:
    // Holds the language files for the whole run; the language folder override points here until
    // cleanupTestCase takes it back.
    QTemporaryDir m_langDir;

    // The file name without its extension is what Switch later passes to LoadLanguage. A failed
    // QVERIFY leaves only this helper, not its caller, but it still marks the test as failed. The
    // file is flushed and closed when the QFile goes out of scope.
    void Write(const QString& name, const QByteArray& xml) {
        QFile file(m_langDir.filePath(name + QStringLiteral(".xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }
    // Loading changes the texts in memory and LocalizeUI then puts them on the window, so the
    // order matters. If loading fails, the helper returns before LocalizeUI.
    static void Switch(TLGWMainForm& form, const QString& language) {
        QVERIFY(LoadLanguage(language));
        form.LocalizeUI();
        // The relayout in the new reading order, and what it posts in turn.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // Compares only the start of the row's text, so a caller gives "Metal: Gold" and need not know
    // what follows it. The first match wins, and -1 means no such group.
    static int GroupRowOf(const TGridTableView& view, const QString& text) {
        for (int r = 0; r < view.RowCount(); ++r)
            if (view.Row(r).IsGroup() && view.Row(r).Text.startsWith(text))
                return r;
        return -1;
    }
    // The group-by box's first button on show (those of an earlier grouping wait hidden to go).
    static const QToolButton* GroupButton(TGridTableView& view) {
        const auto* box = view.Widget()->findChild<QFrame*>(QStringLiteral("GroupByBox"));
        // isHidden is about the button's own state; isVisible would also be false when a parent is
        // not on show.
        for (const QToolButton* button : box->findChildren<QToolButton*>())
            if (!button->isHidden())
                return button;
        return nullptr;
    }
    // The caption on the group-by box's first button, without its order mark.
    static QString GroupButtonText(TGridTableView& view) {
        // The caption ends at the first double space, which parts it from the order mark; a text
        // without one comes back whole. The placeholder for a missing button makes a failed
        // comparison say what went wrong.
        const QToolButton* button = GroupButton(view);
        return button ? button->text().section(QStringLiteral("  "), 0, 0) : QStringLiteral("(no button)");
    }
    // Finds the column through the view's items, by field name, because the caption is the very
    // thing that changes with the language. The text is then taken from the model the header
    // itself shows.
    static QString HeaderOf(const TGridTableView& view, const QString& field) {
        const QHeaderView& header = *view.Tree()->header();
        for (int logical = 0; logical < header.count(); ++logical)
            if (view.ItemOfColumn(logical) == view.FindItemByFieldName(field))
                return header.model()->headerData(logical, Qt::Horizontal).toString();
        // Differs from the captions the tests expect, so a missing column fails the comparison
        // with a readable text.
        return QStringLiteral("(none)");
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Qt Test runs the test slots in this order and takes the rows of a test from the slot of the
    // same name ending in _data.
    void languageLackingIdsGivesEmptyTexts();
    void rightToLeftOnAndBack();
    void packTexts_data();
    void packTexts();
    void ownTexts_data();
    void ownTexts();
    void switchWithACollectionOpen();
    void itemCaptionsFollowTheLanguage();
};

// Apart from Lacking, which has no texts at all, the files are the built-in English under other
// root attributes, and only Italian has texts replaced. A test can thus tell the effect of the
// locale id or the reading direction from that of the texts.
void TestMainLocalize::initTestCase() {
    QVERIFY(SetUpTestCase());
    QVERIFY(m_langDir.isValid());
    // QTemporaryDir gives its path without a closing slash, so it is added here.
    SetLangFolderOverride(m_langDir.path() + QLatin1Char('/'));
    Write(QStringLiteral("English"), englishWith("name=\"English\" LocaleID=\"1033\"", {}));
    Write(QStringLiteral("Lacking"),
          "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Language name=\"Lacking\" "
          "LocaleID=\"1033\"></Language>\n");
    // The only file that asks for right to left. HebrewLTR below has a locale whose script runs
    // the other way but no BiDiMode, which is what separates the file's direction from the
    // catalogue's.
    Write(QStringLiteral("Arabic"),
          englishWith("name=\"Arabic\" LocaleID=\"1025\" BiDiMode=\"RightToLeft\"", {}));
    // The name attribute differs from the file name here and for Italian; the tests load by file
    // name, "German" and not "Deutsch".
    Write(QStringLiteral("German"), englishWith("name=\"Deutsch\" LocaleID=\"1031\"", {}));
    Write(QStringLiteral("Greek"), englishWith("name=\"Greek\" LocaleID=\"1032\"", {}));
    Write(QStringLiteral("HebrewLTR"), englishWith("name=\"HebrewLTR\" LocaleID=\"1037\"", {}));
    // The ids must exist in the built-in English, since englishWith replaces and does not add. The
    // total keeps its %.1f, the place where the counted ounces go.
    QList<QPair<QByteArray, QByteArray>> italian = {{"cSF_Name", "Nome"},
                                                    {"cSF_Metal", "Metallo"},
                                                    {"cS_AU", "Oro"},
                                                    {"cSEditCoinDlgTSGeneral", "Generale"},
                                                    {"cSMainStatusBarTotalGoldFmt", "Oro totale: %.1f oz"},
                                                    {"cSGridSortAscending", "Ordina crescente"}};
    italian += ItalianOwnTexts;
    Write(QStringLiteral("Italian"), englishWith("name=\"Italiano\" LocaleID=\"1040\"", italian));
}

// The built-in English comes from the resource, not from the temporary folder, so it does not
// depend on the override. Qt's catalogue is put back separately, by locale id 1033.
void TestMainLocalize::cleanupTestCase() {
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    ApplyPackLanguage(1033);
    SetLangFolderOverride(QString());
    TearDownTestCase();
}

// The size is set before a test makes its window, so the geometry checks start from the same 1040
// by 830. English is loaded here too, because a test that failed halfway may have left another
// language behind.
void TestMainLocalize::init() {
    SetUpTest();
    MainFormMaximized = false;
    MainFormWidth = 1040;
    MainFormHeight = 830;
    QVERIFY(LoadLanguage(QStringLiteral("English")));
}

void TestMainLocalize::cleanup() {
    TearDownTest();
    // A failed check leaves the test function at once, perhaps while Arabic is on; without this
    // line the next test would start mirrored.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

void TestMainLocalize::languageLackingIdsGivesEmptyTexts() {
    QVERIFY(OpenItems(6));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    // Measured with the English texts on show, as the measure for the same window once its texts
    // are empty.
    const int ribbonHeight = form.Ribbon->height();
    const QRect grid = form.Grid->geometry();
    Switch(form, QStringLiteral("Lacking"));
    QCOMPARE(form.actEdit->text(), QString());
    QCOMPARE(form.sepEdit->text(), QString());
    // Read through the default action, the place the button's text comes from.
    QCOMPARE(form.btnEditDropDown->defaultAction()->text(), QString());
    QCOMPARE(form.btnTotalOzGold->text(), QString());
    QCOMPARE(form.lSpotPrices->text(), QString());
    // The row is looked up by its name, which stays the same in each language; its caption is
    // empty at this point.
    QCOMPARE(form.vgDetails->RowCaption(
                 form.vgDetails->FindRow(QStringLiteral("vgDetailsCategoryRowGeneralInfo"))),
             QString());
    // Lets a pending relayout finish, so the sizes compared next are the final ones.
    QCoreApplication::processEvents();
    // The window holds together: the ribbon keeps its height and the grid its place.
    QCOMPARE(form.Ribbon->height(), ribbonHeight);
    QCOMPARE(form.Grid->geometry(), grid);
    // And comes back.
    Switch(form, QStringLiteral("English"));
    QCOMPARE(form.actEdit->text(), QStringLiteral("Edit focused item"));
    QCOMPARE(form.btnTotalOzGold->text(), QStringLiteral("Gold total: 17.0 oz"));
    QCOMPARE(HeaderOf(*form.GridTableView, QStringLiteral("Name")), QStringLiteral("Name"));
}

void TestMainLocalize::rightToLeftOnAndBack() {
    QVERIFY(OpenItems(6));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    // One window goes through both directions, so the second round shows that mirroring is undone
    // and not merely that a new window starts left to right.
    for (const bool rightToLeft : {true, false}) {
        Switch(form, rightToLeft ? QStringLiteral("Arabic") : QStringLiteral("English"));
        const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        QCOMPARE(QApplication::layoutDirection(), direction);
        QCOMPARE(form.layoutDirection(), direction);
        QCOMPARE(form.pmGrid->layoutDirection(), direction);
        // Made after the switch, so it shows the direction a new dialog starts with, whereas the
        // window and its menu had to change while alive.
        auto dialog = TAbstractLayoutForm::Create<TDBPropertiesForm>(&form);
        QCOMPARE(dialog->layoutDirection(), direction);
        dialog.reset();
        // The table mirrors: the customisation button at the end the columns end at.
        TGridTableView& view = *form.GridTableView;
        QCOMPARE(view.Tree()->layoutDirection(), direction);
        // The button's place may still hang on posted events, so they are delivered before it is
        // measured.
        QCoreApplication::sendPostedEvents();
        const QRect header = view.HeaderRect();
        // Both points are mapped to the window and subtracted, which gives the button's place
        // relative to the view without the button having to be its child.
        const QPoint button = form.btnTableViewCustomize->mapTo(&form, QPoint(0, 0)) -
                              view.Widget()->mapTo(&form, QPoint(0, 0));
        // The button keeps 5 pixels from the edge. QRect::right() is the last pixel inside, hence
        // the + 1: with a header from 0 to 799 and a button 20 wide, x is 775 left to right (775 +
        // 20 = 800 - 5) and 5 right to left.
        if (rightToLeft)
            QCOMPARE(button.x(), header.left() + 5);
        else
            QCOMPARE(button.x() + form.btnTableViewCustomize->width(), header.right() + 1 - 5);
        // The first column starts at the end reading starts from.
        QHeaderView& head = *view.Tree()->header();
        // Visual position 0 is asked for, as the first column on show need not be logical column
        // 0.
        const int first = head.logicalIndex(0);
        // This is the section's left edge in both directions, so right to left adds the width to
        // get the starting edge: in a viewport 600 wide, a first column of 100 lies at 500 and
        // ends at 600, beyond the middle at 300.
        const int firstX = head.sectionViewportPosition(first);
        if (rightToLeft)
            QVERIFY(firstX + head.sectionSize(first) > head.viewport()->width() / 2);
        else
            QVERIFY(firstX < head.viewport()->width() / 2);
    }
}

// The languages of a row are switched to in turn on one window. The locale column is the id of the
// catalogue in force at the end, which need not be that of the last language.
void TestMainLocalize::packTexts_data() {
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<int>("locale");
    QTest::newRow("German") << QStringList{QStringLiteral("German")} << QStringLiteral("Abbrechen") << 1031;
    QTest::newRow("German, then English") << QStringList{QStringLiteral("German"), QStringLiteral("English")}
                                          << QStringLiteral("Cancel") << 1033;
    // A locale without a catalogue leaves the previous one in place: after German the button still
    // says "Abbrechen" and the id stays 1031, although Greek is 1032. The next row shows the same
    // with English in between, which leaves 1033.
    QTest::newRow("German, then a locale without catalogue")
        << QStringList{QStringLiteral("German"), QStringLiteral("Greek")} << QStringLiteral("Abbrechen")
        << 1031;
    QTest::newRow("German, English, then a locale without catalogue")
        << QStringList{QStringLiteral("German"), QStringLiteral("English"), QStringLiteral("Greek")}
        << QStringLiteral("Cancel") << 1033;
    // Qt's Hebrew catalogue reads right to left; the language file says left to right.
    QTest::newRow("a right-to-left catalogue")
        << QStringList{QStringLiteral("HebrewLTR")} << QString() << 1037;
}

void TestMainLocalize::packTexts() {
    QFETCH(QStringList, languages);
    QFETCH(QString, cancel);
    QFETCH(int, locale);
    TLGWMainForm form;
    // Taken before the first switch. German writes a comma for the decimal point, so a catalogue
    // that also changed the default locale would show here.
    const QString decimal = QLocale().decimalPoint();
    for (const QString& language : languages)
        Switch(form, language);
    // An empty expectation, as in the Hebrew row, asks only that the text is no longer the English
    // one.
    if (!cancel.isEmpty())
        QCOMPARE(qtCancel(), cancel);
    else
        QVERIFY(qtCancel() != QStringLiteral("Cancel"));
    QCOMPARE(PackLanguageLocaleId(), locale);
    // The catalogue changes neither the number format nor the reading order.
    QCOMPARE(QLocale().decimalPoint(), decimal);
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
    // Goes back within the test, as the catalogue belongs to the process and would otherwise reach
    // the next row.
    Switch(form, QStringLiteral("English"));
    QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
}

// Each row gives the place to read and the text expected there in both languages. The Italian ones
// must agree with what initTestCase wrote, after XML unescaping.
void TestMainLocalize::ownTexts_data() {
    QTest::addColumn<int>("where");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("italian");
    QTest::newRow("ribbon's File button")
        << int(otRibbonFile) << QStringLiteral("File") << QStringLiteral("Archivio");
    QTest::newRow("link editor's hint")
        << int(otHyperLinkHint) << QStringLiteral("Ctrl+click to open the link")
        << QStringLiteral("Ctrl+clic per aprire il collegamento");
    QTest::newRow("picture editor's menu")
        << int(otPictureMenu) << QStringLiteral("Cu&t") << QStringLiteral("&Taglia");
    QTest::newRow("picture editor's file filter")
        << int(otPictureLoadFilter)
        << QStringLiteral(
               "Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.ico *.webp);;All files (*)")
        << QStringLiteral("Immagini (*.png *.jpg);;Tutti i file (*)");
    QTest::newRow("picture editor's message")
        << int(otPictureMessage) << QStringLiteral("The file is not a picture of a known format.")
        << QStringLiteral("Il file non è un'immagine di un formato noto.");
    QTest::newRow("web camera's message")
        << int(otWebCamMessage) << QStringLiteral("No web camera was found.")
        << QStringLiteral("Nessuna webcam trovata.");
    QTest::newRow("filter operator") << int(otFilterOperator) << QStringLiteral("contains")
                                     << QStringLiteral("contiene");
    // Two texts meet here: the column's caption, from cSF_Name, and the operator, from
    // cSGridFilterContains. The bar has to rebuild its line for both to change.
    QTest::newRow("filter bar of an open table")
        << int(otFilterBar) << QStringLiteral("[Name] contains 'a'") << QStringLiteral("[Nome] contiene 'a'");
    QTest::newRow("chart's customise button")
        << int(otChartCustomize) << QStringLiteral("Customize...") << QStringLiteral("Personalizza...");
    // The diagram's name has no Italian text: it stays the English one.
    QTest::newRow("chart's diagram button")
        << int(otChartDiagram) << QStringLiteral("Diagram: Column") << QStringLiteral("Grafico: Column");
    QTest::newRow("print preview's caption")
        << int(otPrintPreview) << QStringLiteral("Print preview") << QStringLiteral("Anteprima di stampa");
    QTest::newRow("find panel's empty text")
        << int(otFindPanel) << QStringLiteral("Enter text to search...") << QStringLiteral("Cerca...");
    QTest::newRow("table's sort command")
        << int(otSortMenu) << QStringLiteral("Sort Ascending") << QStringLiteral("Ordina crescente");
    QTest::newRow("group-by box's button")
        << int(otGroupButtonHint)
        << QStringLiteral("Click to change the order; right click to stop grouping by this column")
        << QStringLiteral("Clic per cambiare l'ordine");
}

// Each text is read from a widget made before the switch, so the open windows are shown to
// follow; menus, dialogs and messages are made when they are asked for.
void TestMainLocalize::ownTexts() {
    QFETCH(int, where);
    QFETCH(QString, english);
    QFETCH(QString, italian);
    // With a camera attached, Capture would have no missing camera to report.
    if (where == otWebCamMessage && TWebCamDialog::CameraAvailable())
        QSKIP("A web camera is attached.");
    QVERIFY(OpenItems(6));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    TGridTableView& view = *form.GridTableView;

    THyperLinkItem linkItem(QStringLiteral("Link"));
    auto* link = static_cast<THyperLinkEdit*>(linkItem.CreateEditor(&form));
    TPictureItem pictureItem(QStringLiteral("Picture"));
    // The menu's first command is read below as Cut, so the menu items are all switched on.
    pictureItem.SetMenuItems(TPictureItem::miAll);
    QString message;
    pictureItem.SetOnMessage([&message](const QString& text) { message = text; });
    auto* picture = static_cast<TPictureEdit*>(pictureItem.CreateEditor(&form));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name says picture and the content does not, so the refusal has to come from reading the
    // file and not from its extension.
    QFile notAPicture(dir.filePath(QStringLiteral("notes.png")));
    QVERIFY(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("not a picture");
    // Closed before the editor reads it, so the bytes are on disk by then.
    notAPicture.close();
    auto* chart = new TGridChartView(QStringLiteral("Chart"), &form);
    TGridFilter filter;
    filter.Conditions.append({view.ColumnOfItem(view.FindItemByFieldName(QStringLiteral("Name"))),
                              TGridFilter::Contains, QStringLiteral("a")});
    view.SetFilter(filter);
    auto* filterBar = view.Widget()->findChild<TGridFilterBar*>();
    QVERIFY(filterBar);
    // The panel is shown before it is looked up among the view's children.
    view.ShowFindPanel();
    auto* findPanel = view.Widget()->findChild<TGridFindPanel*>();
    QVERIFY(findPanel);

    // Reads the text afresh at each call, from the widgets made above or by asking for the menu,
    // dialog or message again. It is called three times, so a case must leave nothing behind that
    // the next call would take for its own.
    const auto shown = [&]() -> QString {
        switch (where) {
        case otRibbonFile:
            return form.Ribbon->ApplicationButton()->text();
        case otHyperLinkHint:
            return link->LineEdit()->toolTip();
        case otPictureMenu: {
            // The menu is handed over to the caller, and the unique_ptr deletes it once its text
            // is read.
            std::unique_ptr<QMenu> menu(picture->CreateContextMenu());
            return menu->actions().value(0)->text();
        }
        case otPictureLoadFilter:
            // The second argument is Qt's disambiguation and carries the id of the text in the
            // language file; the first is the English source text.
            return TPictureEdit::tr(
                "Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.ico *.webp);;All "
                "files (*)",
                "cSImgEditLoadFilter");
        case otPictureMessage:
            // Without clearing, a call that gave no message would pass with the text of the one
            // before.
            message.clear();
            picture->LoadFromFile(notAPicture.fileName());
            return message;
        case otWebCamMessage: {
            QImage photo;
            QString problem;
            TWebCamDialog::Capture(&form, photo, problem);
            return problem;
        }
        case otFilterOperator:
            return TGridFilter::OperatorText(TGridFilter::Contains);
        case otFilterBar:
            return filterBar->FilterText();
        case otChartCustomize:
            return chart->findChild<QToolButton*>(QStringLiteral("Customize"))->text();
        case otChartDiagram:
            return chart->findChild<QToolButton*>(QStringLiteral("Diagram"))->text();
        case otPrintPreview: {
            QString title;
            // The hook holds a reference to a local variable, so it is taken off again before the
            // case returns. The print function draws nothing, since only the caption counts.
            TGridReportLink::SetPreviewHook(
                [&title](QPrintPreviewDialog& dialog) { title = dialog.windowTitle(); });
            TGridReportLink().Preview([](QPagedPaintDevice&, const TGridProgress&) { return true; }, &form);
            TGridReportLink::SetPreviewHook({});
            return title;
        }
        case otFindPanel:
            return findPanel->findChild<QLineEdit*>()->placeholderText();
        case otSortMenu:
            return QCoreApplication::translate("TGridTableView", "Sort Ascending", "cSGridSortAscending");
        case otGroupButtonHint: {
            // Looked up at each call rather than kept, because a regrouping makes new buttons and
            // leaves the old ones hidden until they are deleted.
            const QToolButton* button = GroupButton(view);
            return button ? button->toolTip() : QStringLiteral("(no button)");
        }
        }
        return QString();
    };
    // English comes first, to prove the text was there before the switch, and last, to prove that
    // switching back works on the same widgets.
    QCOMPARE(shown(), english);
    Switch(form, QStringLiteral("Italian"));
    QCOMPARE(shown(), italian);
    Switch(form, QStringLiteral("English"));
    QCOMPARE(shown(), english);
}

void TestMainLocalize::switchWithACollectionOpen() {
    QVERIFY(OpenItems(9));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    TGridTableView& view = *form.GridTableView;
    // Opens the groups, so that the group rows the test looks for are among the view's rows.
    view.ExpandAll();
    QVERIFY(GroupRowOf(view, QStringLiteral("Metal: Gold")) >= 0);
    const QString englishSort =
        QCoreApplication::translate("TGridTableView", "Sort Ascending", "cSGridSortAscending");
    QCOMPARE(englishSort, QStringLiteral("Sort Ascending"));

    Switch(form, QStringLiteral("Italian"));
    // Headers, group rows, details rows, card captions and metal names at once.
    QCOMPARE(HeaderOf(view, QStringLiteral("Name")), QStringLiteral("Nome"));
    QCOMPARE(GroupButtonText(view), QStringLiteral("Metallo"));
    // The group row joins the column's caption and the metal's name, from cSF_Metal and cS_AU, so
    // both must have changed. On failure the first row's text is printed, to show what the view
    // holds instead.
    QVERIFY2(GroupRowOf(view, QStringLiteral("Metallo: Oro")) >= 0, qPrintable(view.Row(0).Text));
    QCOMPARE(form.vgDetails->RowCaption(
                 form.vgDetails->FindRow(QStringLiteral("vgDetailsCategoryRowGeneralInfo"))),
             QStringLiteral("Generale"));
    QCOMPARE(form.GridCardsView->ItemCaption(form.GridCardsView->FindItemByFieldName(QStringLiteral("Name"))),
             QStringLiteral("Nome"));
    // The filter command shows the same metal name as the group row, though it is not part of the
    // grid.
    QCOMPARE(form.actFilterGold->text(), QStringLiteral("Oro"));
    QCOMPARE(QCoreApplication::translate("TGridTableView", "Sort Ascending", "cSGridSortAscending"),
             QStringLiteral("Ordina crescente"));
    // Qt's catalogue for the language's locale.
    QCOMPARE(qtCancel(), QStringLiteral("Annulla"));
    // The totals of the open file are counted again, in the new texts.
    QCOMPARE(form.btnTotalOzGold->text(), QStringLiteral("Oro totale: 66.0 oz"));

    Switch(form, QStringLiteral("English"));
    QCOMPARE(HeaderOf(view, QStringLiteral("Name")), QStringLiteral("Name"));
    QCOMPARE(GroupButtonText(view), QStringLiteral("Metal"));
    QVERIFY(GroupRowOf(view, QStringLiteral("Metal: Gold")) >= 0);
    QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
}

// The items' captions name the metal and the item type in the language: the cards and the item
// editor's title follow a switch and a switch back.
void TestMainLocalize::itemCaptionsFollowTheLanguage() {
    QVERIFY(OpenItems(3));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewCards));
    TGridCardView& cards = *form.GridCardsView;
    const int caption = cards.FindItemByFieldName(QStringLiteral("Caption"));
    const int name = cards.FindItemByFieldName(QStringLiteral("Name"));
    // The record is found by its name, "Coin 0", which is data and not a text of the language; its
    // caption changes with each switch.
    int record = -1;
    for (int r = 0; r < cards.RecordCount() && record < 0; ++r)
        if (cards.DisplayText(r, name) == QLatin1String("Coin 0"))
            record = r;
    QVERIFY(record >= 0);
    TLWDataSet& items = m_dm->qDS_Items;
    // The card view's record number is used as the data set's row. The editor opens on the current
    // row, so this decides whose title is read.
    items.MoveTo(record);
    QString title;
    // The hook takes the place of the modal run, so the test does not wait for a user. It shows
    // the editor, reads the title and answers mrCancel.
    TAbstractRibbonDBEditForm::SetShowModalHook([&title](TAbstractRibbonDBEditForm& editor) {
        // The title is the current item's caption from the moment the window shows.
        editor.show();
        title = editor.Ribbon->DocumentName();
        editor.hide();
        return int(mrCancel);
    });
    // Only the metal's name changes, "Gold" to "Oro". The Italian file has no text of its own for
    // the item type, so "Coin" stays in the caption.
    const QList<QPair<QString, QString>> steps = {
        {QStringLiteral("English"), QStringLiteral("Coin 0 1 oz Gold Coin")},
        {QStringLiteral("Italian"), QStringLiteral("Coin 0 1 oz Oro Coin")},
        {QStringLiteral("English"), QStringLiteral("Coin 0 1 oz Gold Coin")}};
    for (const auto& [language, expected] : steps) {
        Switch(form, language);
        QCOMPARE(cards.DisplayText(record, caption), expected);
        // Emptied so that an editor that did not open cannot pass with the title of the step
        // before.
        title.clear();
        QVERIFY(form.actEdit->Execute());
        QCOMPARE(title, expected);
    }
    // The hook refers to the local title, so it has to go before the function returns.
    TAbstractRibbonDBEditForm::SetShowModalHook({});
}

// Makes the QApplication that the widgets need and runs the slots. The moc file is included after
// it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestMainLocalize)
#include "tst_MainLocalize.moc"
