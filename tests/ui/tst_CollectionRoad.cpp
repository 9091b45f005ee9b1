// The road a user takes with a new collection, through the program's real windows against the
// loopback price and catalogue server: start with no file, make a new one, add items from a
// backstage gallery of the online catalogue, find them in every view valued at the server's spot
// prices, change one in the item editor, and find it all again after the program has closed the
// file and started over.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "TActionList.h"
#include "TCustomEdit.h"
#include "TDBVerticalGrid.h"
#include "TFileDialog.h"
#include "TGrid.h"
#include "TGridCardView.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TLoopbackCatalogue.h"
#include "TLoopbackFixtures.h"
#include "TLoopbackServer.h"
#include "TNumberEdit.h"
#include "TRibbonGallery.h"
#include "TTempSettingsRoot.h"
#include "TTestCertificates.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmAdd.h"
#include "frmEdit.h"
#include "frmMain.h"
#include "uApplication.h"
#include "uBuildConfig.h"
#include "uCatalogueCardModel.h"
#include "uDefaults.h"
#include "uDownloadQueue.h"
#include "uObjs.h"
#include "uProgram.h"
#include "uSQLiteStatement.h"
#include "uSearchResultTab.h"
#include "uSpot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

constexpr int kWaitMs = 30000;

// What the user chose in the add window: the names and each one's obverse picture file.
struct TChosen {
    QString Name;
    QString Obverse;
};

QString fileOf(const QString& url) {
    return url.section(QLatin1Char('/'), -1);
}

// Types into an editor's line and leaves it, as a user does.
void typeInto(TCustomEdit* editor, const QString& text) {
    auto* line = editor->findChild<QLineEdit*>();
    QVERIFY(line);
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
    if (auto* number = qobject_cast<TNumberEdit*>(editor))
        QVERIFY(number->ValidateEdit());
}

// The keys of a view's records, in record order.
QList<qint64> keysOf(const TGridView& view) {
    QList<qint64> keys;
    for (int record = 0; record < view.RecordCount(); ++record)
        keys.append(view.RecordKey(record));
    std::sort(keys.begin(), keys.end());
    return keys;
}

int recordOfKey(const TGridView& view, qint64 key) {
    for (int record = 0; record < view.RecordCount(); ++record)
        if (view.RecordKey(record) == key)
            return record;
    return -1;
}

} // namespace

class TestCollectionRoad : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTempSettingsRoot> m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TLoopbackServer> m_server;
    std::unique_ptr<TProgramUnits> m_units;
    std::unique_ptr<TDataModuleImages> m_images;
    std::unique_ptr<TDM_InternalData> m_dm;
    std::unique_ptr<TLGWMainForm> m_form;
    QStringList m_errors;

    // As the program starts: its units, the image and data modules, the main window shown with
    // the spot prices of the server.
    void StartProgram();
    // As the program ends: the main window closed, the modules freed, the units ended (the settings
    // written).
    void EndProgram();
    // Once the add window shows: waits for at least cardCount cards of its search, chooses every
    // card and adds them with "Add and close".
    void ChooseEveryCardWhenShown(QList<TChosen>& chosen, int cardCount);
    // The same for the search of a backstage gallery's item.
    QList<TChosen> AddFromGallery(const QString& itemName);
    // Every view shows the open file's items; each item's thumbnail is its obverse and its value is
    // the server's spot price for its weight.
    void CheckViews(const QList<TChosen>& chosen);
    QVariant FileValue(const QString& sql) const;

    QList<TGridView*> Views() const {
        return {m_form->GridThumbsView, m_form->GridCardsView, m_form->GridTableView, m_form->GridShelveView,
                m_form->GridTableViewROI};
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fromNewFileToReopenedEdit();
};

void TestCollectionRoad::initTestCase() {
    const TTestCertificates& certificates = TTestCertificates::Instance();
    QVERIFY2(certificates.IsValid(), qPrintable(certificates.ErrorText()));
    certificates.TrustInThisProcess();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_root = std::make_unique<TTempSettingsRoot>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<TLoopbackServer>();
    QString error;
    QVERIFY2(LoopbackFixtures::StartSampleServer(*m_server, &error), qPrintable(error));
    SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
}

void TestCollectionRoad::cleanupTestCase() {
    TAbstractRibbonDBEditForm::SetShowModalHook({});
    TFileDialog::SetHook({});
    EndProgram();
    SetErrorMessageHandler({});
    m_server.reset();
    BuildConfig::Reset();
}

void TestCollectionRoad::StartProgram() {
    m_units = std::make_unique<TProgramUnits>();
    m_units->Initialize();
    MainFormMaximized = false;
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    m_dm->SetPriceSource([](TMetal metal) { return SpotPrices ? SpotPrices->PriceOf(metal) : 0.0; });
    m_form = std::make_unique<TLGWMainForm>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTRY_COMPARE_WITH_TIMEOUT(SpotPrices->PriceOf(TMetal::Gold),
                              LoopbackFixtures::SpotPrice(QStringLiteral("XAU")), kWaitMs);
}

void TestCollectionRoad::EndProgram() {
    if (m_form)
        m_form->close();
    m_form.reset();
    DM_InternalData = nullptr;
    m_dm.reset();
    DataModuleImages = nullptr;
    m_images.reset();
    if (m_units)
        m_units->Finalize();
    m_units.reset();
}

QVariant TestCollectionRoad::FileValue(const QString& sql) const {
    TSQLiteStatement statement(m_dm->ADConnection, sql);
    return statement.Step() ? statement.ColumnValue(0) : QVariant();
}

void TestCollectionRoad::ChooseEveryCardWhenShown(QList<TChosen>& chosen, int cardCount) {
    // The add window runs modally; the user works in it once it shows.
    QTimer::singleShot(0, this, [&chosen, cardCount] {
        auto* window = qobject_cast<TAddForm*>(QApplication::activeModalWidget());
        QVERIFY(window);
        // Whatever happens here, the window closes.
        const std::shared_ptr<void> closing(nullptr, [window](void*) {
            if (window->isVisible())
                window->reject();
        });
        QTRY_VERIFY_WITH_TIMEOUT(window->ActiveTab() &&
                                     window->ActiveTab()->Model()->CardCount() >= cardCount &&
                                     window->DownloadQueue->ThreadCount() == 0,
                                 kWaitMs);
        TSearchResultTab* tab = window->ActiveTab();
        auto* cards = dynamic_cast<TGridCardView*>(tab->View());
        QVERIFY(cards);
        cards->SelectAll();
        for (int row = 0; row < cards->model()->rowCount(); ++row) {
            const std::shared_ptr<TMetalAsset> item = tab->Model()->Item(cards->RecordOfRow(row));
            const TCoverPicture* obverse = item->PictureOfKind(pkObverse);
            chosen.append({item->Name, obverse ? fileOf(obverse->URL) : QString()});
        }
        QVERIFY(window->actSaveAndClose->Execute());
    });
}

QList<TChosen> TestCollectionRoad::AddFromGallery(const QString& itemName) {
    QList<TChosen> chosen;
    ChooseEveryCardWhenShown(chosen, 2);
    const auto [group, item] = m_form->BackstageGalleryAdd->FindItem(itemName);
    [&] { QVERIFY(group >= 0); }();
    m_form->BackstageGalleryAdd->ClickItem(group, item);
    return chosen;
}

void TestCollectionRoad::CheckViews(const QList<TChosen>& chosen) {
    TLWDataSet& items = m_dm->qDS_Items;
    QCOMPARE(items.RecordCount(), chosen.size());
    QList<qint64> keys;
    for (int row = 0; row < items.RecordCount(); ++row)
        keys.append(items.KeyOf(row));
    std::sort(keys.begin(), keys.end());
    for (TGridView* view : Views()) {
        QVERIFY(view);
        QCOMPARE(keysOf(*view), keys);
    }
    for (const TChosen& wanted : chosen) {
        const QVariant key =
            FileValue(QStringLiteral("SELECT ID FROM tblCoins WHERE Name = '%1'").arg(wanted.Name));
        QVERIFY2(key.isValid(), qPrintable(wanted.Name));
        const double grams =
            FileValue(QStringLiteral("SELECT WeightG FROM tblCoins WHERE ID = %1").arg(key.toLongLong()))
                .toDouble();
        const int metal =
            FileValue(QStringLiteral("SELECT Metal FROM tblCoins WHERE ID = %1").arg(key.toLongLong()))
                .toInt();
        // The feed lists the metals in the order of their codes.
        const double spot = LoopbackFixtures::SpotPrice(LoopbackFixtures::SpotMetalCodes().value(metal));
        QVERIFY(spot > 0);
        // The thumbnails show the item's obverse.
        TGridView* thumbs = m_form->GridThumbsView;
        const int record = recordOfKey(*thumbs, key.toLongLong());
        int picture = -1;
        for (int i = 0; i < thumbs->ItemCount() && picture < 0; ++i)
            if (thumbs->ItemVisible(i) && thumbs->ItemIsPicture(i))
                picture = i;
        QVERIFY(picture >= 0);
        QCOMPARE(
            TLoopbackCatalogue::Instance().IdentifyPicture(thumbs->CellPicture(record, picture, {120, 120})),
            wanted.Obverse);
        // The quick statistics value the item at the server's price of its metal.
        TGridView* stats = m_form->GridTableViewROI;
        const int value = stats->FindItemByFieldName(QStringLiteral("LiquidationValuexQty"));
        QVERIFY(value >= 0);
        const double expected = spot * grams / GramsPerTroyOunce;
        QVERIFY2(std::abs(stats->Value(recordOfKey(*stats, key.toLongLong()), value).toDouble() - expected) <
                     0.005,
                 qPrintable(wanted.Name));
    }
}

void TestCollectionRoad::fromNewFileToReopenedEdit() {
    // A first start: no file, one custom field switched on.
    DBPath.clear();
    StartProgram();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_dm->Connected());
    CustomFieldsEnabled = true;
    CustomFields[0] = TLGWCustomField{QStringLiteral("Certificate no."), cfdtText, true};
    m_form->ApplyCustomFields();

    // New: the file dialog answers with a new file's name.
    const QString path = m_dir->filePath(QStringLiteral("road.db"));
    TFileDialog::SetHook([&path](TFileDialog& dialog) {
        dialog.FileName = path;
        return true;
    });
    QVERIFY(m_form->actDBNew->Execute());
    QVERIFY(m_dm->Connected());
    QCOMPARE(m_dm->DBFileName(), path);
    QCOMPARE(m_dm->qDS_Items.RecordCount(), 0);

    // The gold Maple leafs of the backstage gallery: every card chosen, added and closed.
    QList<TChosen> chosen = AddFromGallery(QStringLiteral("gGoldCoinsItem1"));
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    QVERIFY(chosen.size() >= 2);
    QVERIFY(!QApplication::activeModalWidget());
    CheckViews(chosen);
    if (QTest::currentTestFailed())
        return;
    for (const TChosen& item : chosen) {
        const QString where = QStringLiteral(" FROM tblCoins WHERE Name = '%1'").arg(item.Name);
        QVERIFY(!FileValue(QStringLiteral("SELECT ThumbFront") + where).isNull());
        QCOMPARE(FileValue(QStringLiteral("SELECT PurchaseDate") + where).toString(),
                 QDate::currentDate().toString(Qt::ISODate));
    }

    // The first item in the table view, edited: twice the weight in ounces, a price, a certificate.
    m_form->actViewTable->Execute();
    TGridView* table = m_form->GridTableView;
    const qint64 key =
        FileValue(QStringLiteral("SELECT ID FROM tblCoins WHERE Name = '%1'").arg(chosen[0].Name))
            .toLongLong();
    table->SetFocusedRecordIndex(recordOfKey(*table, key));
    int shown = 0;
    TAbstractRibbonDBEditForm::SetShowModalHook([&shown](TAbstractRibbonDBEditForm& form) {
        ++shown;
        auto& editor = static_cast<TLGWEditForm&>(form);
        editor.show();
        typeInto(editor.FieldEditor(QStringLiteral("WeightOz")), QStringLiteral("2"));
        editor.lgTabs->setCurrentWidget(editor.tsPurchases);
        typeInto(editor.FieldEditor(QStringLiteral("Price")), QStringLiteral("2450"));
        editor.lgTabs->setCurrentWidget(editor.tsCustomFields);
        TDBVerticalGrid::TRow* certificate =
            editor.vgCustomFields->FindRow(QStringLiteral("vgCustomFieldsCustom1"));
        [&] { QVERIFY(certificate && certificate->Visible()); }();
        if (certificate)
            typeInto(certificate->Editor(), QStringLiteral("RCM-0042"));
        editor.ActionListUpdate();
        editor.actSaveAndClose->Execute();
        return editor.result();
    });
    QVERIFY(m_form->actEdit->Execute());
    TAbstractRibbonDBEditForm::SetShowModalHook({});
    QCOMPARE(shown, 1);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    const QString where = QStringLiteral(" FROM tblCoins WHERE ID = %1").arg(key);
    const auto checkEdited = [&] {
        QCOMPARE(FileValue(QStringLiteral("SELECT WeightG") + where).toDouble(), 2 * GramsPerTroyOunce);
        QCOMPARE(FileValue(QStringLiteral("SELECT Price") + where).toDouble(), 2450.0);
        QCOMPARE(FileValue(QStringLiteral("SELECT Custom1") + where).toString(), QStringLiteral("RCM-0042"));
        CheckViews(chosen);
    };
    checkEdited();
    if (QTest::currentTestFailed())
        return;

    // A search of the backstage box adds an item of another metal: a new group in the grouped
    // views, and the groups shown before stay open.
    m_form->edtBackstageSearch->setText(QStringLiteral("Kookaburra"));
    QList<TChosen> more;
    ChooseEveryCardWhenShown(more, 1);
    m_form->btnBackstageSearch->click();
    QCOMPARE(more.size(), 1);
    chosen += more;
    for (TGridView* view : {m_form->GridTableView, m_form->GridTableViewROI}) {
        int dataRows = 0;
        for (int row = 0; row < view->RowCount(); ++row)
            dataRows += view->Row(row).IsGroup() ? 0 : 1;
        QCOMPARE(dataRows, chosen.size());
    }
    checkEdited();
    if (QTest::currentTestFailed())
        return;

    // The program ends and starts again: the file it had open opens, with everything in it.
    TFileDialog::SetHook({});
    EndProgram();
    DBPath.clear();
    CustomFieldsEnabled = false;
    StartProgram();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_dm->Connected());
    QCOMPARE(m_dm->DBFileName(), path);
    QVERIFY(CustomFieldsEnabled);
    QCOMPARE(CustomFields[0].DisplayName, QStringLiteral("Certificate no."));
    checkEdited();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv) {
    TLGWApplication app(argc, argv);
    TestCollectionRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CollectionRoad.moc"
