// The mints list and the mint editor over the mints of a new collection file (the 67 mints of
// the blank database): adding, refusing, cancelling, removing and renaming mints, the detail
// panel's pending edits, the editor's order, logo and text limits, and what the item views show
// once the list has closed.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "EditorVisit.h"
#include "MarkedLanguage.h"
#include "MessageDlgAnswer.h"
#include "ModalResults.h"
#include "PictureSamples.h"
#include "TActionList.h"
#include "TCheckBoxItem.h"
#include "TCustomEdit.h"
#include "TDBVerticalGrid.h"
#include "TGridEditorCell.h"
#include "TGridTableView.h"
#include "THyperLinkEdit.h"
#include "THyperLinkItem.h"
#include "TImageComboItem.h"
#include "TLWAction.h"
#include "TLookupComboEdit.h"
#include "TLookupComboItem.h"
#include "TPictureEdit.h"
#include "TRibbon.h"
#include "TRibbonApplicationButton.h"
#include "TRibbonButton.h"
#include "TRibbonGroup.h"
#include "TRibbonTab.h"
#include "TTempSettingsRoot.h"
#include "TTestDataSetView.h"
#include "TTextEdit.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmEdit.h"
#include "frmEditMint.h"
#include "frmMints.h"
#include "frmPic.h"
#include "uApplication.h"
#include "uFileUtils.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

using TMintEditor = TAbstractRibbonDBEditForm;

// Presses the buttons named, one a dialog, in turn; fails the test past the last one.
TMessageDlgAnswerer::TAnswer inTurn(const QStringList& buttons) {
    // The position is held in a shared_ptr, so copies of the returned answerer advance one common
    // count; a plain captured int would start again at zero in a fresh copy. With {"Yes", "OK"}
    // the first dialog gets Yes and the second OK. A third fails the check and returns before a
    // button is pressed.
    auto next = std::make_shared<int>(0);
    return [buttons, next](QDialog& dialog) {
        QVERIFY2(*next < buttons.size(), "one question too many");
        // The count moves on before the button is pressed, so a dialog that opens as a result of
        // the press already gets the next answer.
        TMessageDlgAnswerer::PressButton(buttons[(*next)++])(dialog);
    };
}

// Replaces the text through key events, as a user would, so the editor's own change handling runs.
// The selection makes the first key overwrite the old text. With an empty text no key is sent and
// the old text stays, so clearing a box needs a Delete key instead. A null line fails the check
// and leaves this helper, not the calling test.
void typeInto(QLineEdit* line, const QString& text) {
    QVERIFY(line);
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
}

// Finds the line edit at any depth below the editor. The result is null both for a null editor and
// for one that has no line edit, so the missing case shows up in typeInto's check; callers that
// use the pointer directly rely on the field having one.
QLineEdit* lineOf(TCustomEdit* editor) {
    return editor ? editor->findChild<QLineEdit*>() : nullptr;
}

} // namespace

// Each test gets a new collection file and data module, while language, styles and images are set
// up once. Modal windows never block: a hook shows the mint editor and hands it to the step in
// m_editor, whose return value becomes the modal result. A test therefore sets m_editor first,
// then runs the list's Add or Edit action, and checks the results at three levels: the data set,
// the views, and the file itself through SQL.
class TestMints : public QObject {
    Q_OBJECT

private:
    // Created first and released last in a test, so it outlives the directory and the data module.
    std::unique_ptr<TTempSettingsRoot> m_root;
    // Holds the collection file and the pictures a test writes; its contents are deleted when it
    // is reset.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives for the whole run, unlike the data module. The global DataModuleImages points at it
    // without owning it.
    std::unique_ptr<TDataModuleImages> m_images;
    // Owns the open collection. The global DM_InternalData points at the same object and must be
    // cleared before this is reset.
    std::unique_ptr<TDM_InternalData> m_dm;
    // Texts passed to the error handler since the test began. Tests compare the whole list, so an
    // unexpected extra message fails them too.
    QStringList m_errors;
    // What the mint editor's test step does in place of the editor's modal run.
    std::function<int(TEditMintForm& form)> m_editor;
    // Counts calls of the modal hook, including those where no step is set. Checks inside a step
    // prove nothing if the editor never opened, so tests compare this count as well.
    int m_editorRuns = 0;

    // The data set behind the list, the panel and the editor. Moving it with Locate chooses the
    // mint that the Edit action opens, and focusing a row in the list moves it in turn.
    TLWDataSet& Mints() { return m_dm->tblMints; }
    // Builds and shows the list without a modal loop, so the test keeps control. The form dies
    // with the returned pointer. A window that is not exposed in time gives just a warning, and
    // the test goes on.
    std::unique_ptr<TMintsForm> NewList() {
        auto form = std::make_unique<TMintsForm>(nullptr);
        // With idle updates off, the enabled state of the actions changes when ActionListUpdate is
        // called and not at some moment in the event loop, which keeps checks on it repeatable.
        form->ActionList->SetIdleUpdates(false);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the list was not shown");
        form->ActionListUpdate();
        return form;
    }
    // Runs the query on the data module's connection, so it sees what was written to the tables
    // and not the values still held in a pending edit. Gives the first column of the first row, or
    // an invalid QVariant if there is no row; toInt then yields 0.
    QVariant FileValue(const QString& sql) {
        TSQLiteStatement statement(m_dm->ADConnection, sql);
        return statement.Step() ? statement.ColumnValue(0) : QVariant();
    }
    int MintCount() { return FileValue(QStringLiteral("SELECT COUNT(*) FROM tblMints")).toInt(); }
    // The names of the rows the list shows, in its order.
    QStringList ListNames(const TGridTableView& view) {
        QStringList names;
        // The item is looked up by field because its position is not assumed here. Group rows are
        // left out, so an index in the result equals a row index of the view just as long as the
        // view is not grouped. The text is fetched by record index, which differs from the row
        // index once the view is sorted.
        const int item = view.FindItemByFieldName(QStringLiteral("Name"));
        for (int r = 0; r < view.RowCount(); ++r)
            if (view.Row(r).Kind == TGridRow::Data)
                names << view.DisplayText(view.Row(r).RecordIndex, item);
        return names;
    }
    // The rows are positions in the list as sorted now, not mint keys. The old selection is
    // cleared first and the rows are then added one by one; an empty list leaves nothing selected.
    // The current row is not moved by this.
    void SelectRows(TGridTableView& view, const QList<int>& rows) {
        QItemSelectionModel* selection = view.Tree()->selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(view.Tree()->model()->index(r, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Searches the rows of both categories and returns the first with this field, or null if there
    // is none. Most callers use the result at once, so the field name must match exactly,
    // including case.
    TDBVerticalGrid::TRow* PanelRow(TMintsForm& form, const char* field) {
        for (TDBVerticalGrid::TRow* row : form.VG->Rows())
            if (row->FieldName() == QLatin1String(field))
                return row;
        return nullptr;
    }
    // A mint with a logo and one without.
    void LogoMints(qint64& withLogo, qint64& withoutLogo) {
        // Scans the 67 mints of the blank database by key and keeps the lowest key of each kind. A
        // value stays at -1 if no such mint exists, so tests that depend on one check it or let
        // Locate fail.
        withLogo = withoutLogo = -1;
        for (qint64 id = 1; id <= 67; ++id) {
            const bool has = m_dm->MintLogo(id).isValid();
            if (has && withLogo < 0)
                withLogo = id;
            if (!has && withoutLogo < 0)
                withoutLogo = id;
        }
    }

private Q_SLOTS:
    // Qt Test runs this once before the tests and cleanupTestCase once after them.
    void initTestCase();
    void cleanupTestCase();
    // This and cleanup run around each test, and for a test with a _data function around each of
    // its rows, so a row never sees the changes of the row before.
    void init();
    void cleanup();

    void listWindow();
    void detailPanel();
    void mintEditorLayout();
    void newMintIsSaved();
    void newMintDropped_data();
    void newMintDropped();
    void emptyNameIsRefused();
    void removeAsksTwice_data();
    void removeAsksTwice();
    void removeNeedsASelection();
    void removedMintLeavesItsItems();
    void editorDeleteClosesWithOk();
    void priorAndNextFollowTheList();
    void editWithoutMintOpensNothing();
    void documentNameFollowsRefresh();
    void renameReachesEveryView();
    void pendingPanelEditIsPostedAtClose();
    void refusedPanelEditKeepsTheListOpen();
    void escapeDropsThePanelEdit();
    void escapeClosesTheList_data();
    void escapeClosesTheList();
    void textBoxesStopAtTheColumnSize_data();
    void textBoxesStopAtTheColumnSize();
    void logoThatIsNoPictureIsRefused_data();
    void logoThatIsNoPictureIsRefused();
    void cancelRestoresEveryField();
    void untouchedFieldLeavesTheMintAlone_data();
    void untouchedFieldLeavesTheMintAlone();
    void logoDoubleClickShowsIt();
    void linkOpensOnlyWebPages_data();
    void linkOpensOnlyWebPages();
    void categoriesFold();
};

// The steps build on one another: language first, then styles, images and the mints form.
// cleanupTestCase undoes them in the reverse order. If the language does not load, the check fails
// and Qt Test skips all tests.
void TestMints::initTestCase() {
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    // Fixes the locale so that results do not depend on the settings of the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
    InitializeMintsForm();
    // Error texts go to the list, where tests can compare them. The handler captures this object,
    // so it has to be removed before the object goes.
    SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
    // Takes the place of the editor's modal loop. The returned value is what the caller of the
    // modal run receives.
    TAbstractRibbonDBEditForm::SetShowModalHook([this](TAbstractRibbonDBEditForm& form) {
        ++m_editorRuns;
        auto* editor = qobject_cast<TEditMintForm*>(&form);
        // A form that is not the mint editor, or an editor opened by a test that set no step, ends
        // at once with Cancel. It has been counted by then.
        if (!editor || !m_editor)
            return int(mrCancel);
        // The same preparation as in NewList: manual action updates, a shown window, and one
        // update so the step starts with current enabled states.
        editor->ActionList->SetIdleUpdates(false);
        editor->show();
        if (!QTest::qWaitForWindowExposed(editor))
            qWarning("the editor was not shown");
        editor->ActionListUpdate();
        return m_editor(*editor);
    });
}

// The hooks go first, as they capture this object. The global image pointer is cleared before the
// images are freed, so it never points at a dead object.
void TestMints::cleanupTestCase() {
    TAbstractRibbonDBEditForm::SetShowModalHook({});
    SetErrorMessageHandler({});
    FinalizeMintsForm();
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
    FreeLanguageObject();
}

// The order matters: the directory must exist before the collection is created in it, and the
// field labels are localized once the database is open. The counters and the step are reset so
// that nothing carries over from the previous test.
void TestMints::init() {
    m_root = std::make_unique<TTempSettingsRoot>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    QVERIFY(m_dm->OpenDatabase(CollectionFixture::Create(*m_dir, 5)));
    m_dm->LocalizeFieldLabels();
    m_errors.clear();
    // An empty step makes the modal hook answer Cancel.
    m_editor = {};
    m_editorRuns = 0;
}

// The three hooks are set by tests with lambdas that capture local variables by reference, which
// are gone by now. They are removed here and not in the tests because a failed check returns from
// a test early, while cleanup still runs.
void TestMints::cleanup() {
    TMintsForm::SetShowModalHook({});
    SetShowPictureHook({});
    SetShellOpenHook({});
    // The global is cleared before the module is freed, and the module goes before the directory
    // that holds its database file.
    DM_InternalData = nullptr;
    m_dm.reset();
    m_dir.reset();
    m_root.reset();
}

void TestMints::listWindow() {
    auto form = NewList();
    QCOMPARE(form->windowTitle(), QStringLiteral("Edit Mints"));
    QCOMPARE(form->rtGeneral->Caption(), QStringLiteral("General"));
    QCOMPARE(form->BarActions->Caption(), QStringLiteral("Actions"));
    const QList<QPair<TLWAction*, QString>> actions{
        {form->actAdd, "Add"}, {form->actRemove, "Remove"}, {form->actEdit, "Edit"}};
    // The icons are numbered in the order of the actions: Add has 17, Remove 18 and Edit 19.
    // Changing the order of this list changes the expected numbers.
    for (int i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i].first->text(), actions[i].second);
        QCOMPARE(actions[i].first->ImageIndex(), 17 + i);
    }
    QCOMPARE(form->actAdd->shortcut(), QKeySequence(Qt::Key_Insert));
    QVERIFY(form->actRemove->shortcut().isEmpty());
    QCOMPARE(form->BarActions->Buttons(),
             (QList<TRibbonButton*>{form->btnAdd, form->btnRemove, form->btnEdit}));

    TGridTableView& view = *form->GridDBTableViewMints;
    QCOMPARE(view.RecordCount(), 67);
    // Read only, several rows at once, sorted by name.
    QCOMPARE(view.Tree()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view.Tree()->selectionMode(), QAbstractItemView::ExtendedSelection);
    const QStringList names = ListNames(view);
    // A stable sort keeps names that differ only in case in the order the list shows them, so the
    // comparison tests the order without regard to case and makes no demand on how such ties fall.
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(names, sorted);
    // The position in these lists is the item index in the view. The calls for the editors below
    // rely on the same order: 1 is Country, 2 URL and 3 IsPrivate.
    const QStringList fields{"Name", "Country", "URL", "IsPrivate"};
    const QStringList captions{"Name", "Country", "Homepage", "Private mint"};
    for (int i = 0; i < fields.size(); ++i) {
        QCOMPARE(view.ItemFieldName(i), fields[i]);
        QCOMPARE(view.ItemCaption(i), captions[i]);
    }
    // The casts bring both sides to one pointer type, which QCOMPARE requires.
    QCOMPARE(view.ItemEditor(1),
             static_cast<const TEditRepositoryItem*>(DataModuleImages->ImageComboBoxItemCountries));
    QCOMPARE(view.ItemEditor(2), static_cast<const TEditRepositoryItem*>(DataModuleImages->HyperLink));
    QCOMPARE(view.ItemEditor(3), static_cast<const TEditRepositoryItem*>(DataModuleImages->cbNotNull));
    // Countries show their flags, a mint without a country none.
    const int countryColumn = m_dm->dsMints.ColumnOfField(QStringLiteral("Country"));
    // Counts over the data set's model, not the sorted view, because the image is made from a cell
    // of that model. For a cell, the edit role tells whether a country is stored, and a null image
    // tells that no flag is drawn.
    int flags = 0, withCountry = 0;
    for (int r = 0; r < m_dm->dsMints.rowCount(); ++r) {
        const QModelIndex cell = m_dm->dsMints.index(r, countryColumn);
        const bool has = !cell.data(Qt::EditRole).toString().isEmpty();
        withCountry += has ? 1 : 0;
        flags += TGridEditorCell::Image(view.ItemEditor(1), cell).isNull() ? 0 : 1;
    }
    // Keeps the next comparison from passing on an empty result: without it, 0 flags for 0
    // countries would count as equal.
    QVERIFY(withCountry > 60);
    QCOMPARE(flags, withCountry);
    const int nameColumn = m_dm->dsMints.ColumnOfField(QStringLiteral("Name"));
    // The name cell has no image, which shows that the flags come from the country item's editor
    // and not from the cell helper alone.
    QVERIFY(TGridEditorCell::Image(view.ItemEditor(0), m_dm->dsMints.index(0, nameColumn)).isNull());
    QVERIFY(view.GroupByBoxVisible());
    QCOMPARE(view.GroupByBoxText(), QStringLiteral("Drag a column header here to group by that column"));
    QCOMPARE(view.NoDataText(), QStringLiteral("< No data to display >"));
    // The ribbon looks as the theme says; the window keeps its own colour.
    QVERIFY(!form->Ribbon->ApplicationButton() || !form->Ribbon->ApplicationButton()->isVisible());
}

void TestMints::detailPanel() {
    auto form = NewList();
    TDBVerticalGrid& vg = *form->VG;
    QCOMPARE(vg.HeaderWidth(), 106);
    QCOMPARE(vg.Categories().size(), 2);
    QCOMPARE(vg.Categories()[0]->Name(), QStringLiteral("VGCategoryRowMint"));
    QCOMPARE(vg.Categories()[0]->Caption(), QStringLiteral("Mint"));
    QCOMPARE(vg.Categories()[1]->Caption(), QStringLiteral("Description"));
    // Rows are collected per category, so the check covers both the category a field belongs to
    // and its order there.
    QStringList mintRows, descRows;
    for (const TDBVerticalGrid::TRow* row : vg.Categories()[0]->Rows())
        mintRows << row->FieldName();
    for (const TDBVerticalGrid::TRow* row : vg.Categories()[1]->Rows())
        descRows << row->FieldName();
    QCOMPARE(mintRows, (QStringList{"Logo", "Name", "Country", "URL", "IsPrivate"}));
    QCOMPARE(descRows, QStringList{"Description"});
    QCOMPARE(PanelRow(*form, "IsPrivate")->Caption(), QStringLiteral("Private mint"));
    QVERIFY(qobject_cast<TPictureEdit*>(PanelRow(*form, "Logo")->Editor()));
    // The panel shows the focused mint, and follows the focus.
    TGridTableView& view = *form->GridDBTableViewMints;
    // Focusing a row must move three things together: the list's focused record, the data set, and
    // the panel's editors. Row 3 is used because a panel stuck on the first row would go unnoticed
    // with row 0.
    view.SetFocusedRowIndex(3);
    const QString name = view.DisplayText(view.FocusedRecordIndex(), 0);
    QCOMPARE(lineOf(PanelRow(*form, "Name")->Editor())->text(), name);
    QCOMPARE(Mints().GetValue(QStringLiteral("Name")).toString(), name);
    // Every row fits the panel's width: nothing is cut off at the right.
    QVERIFY(vg.FitToWidth());
    for (const TDBVerticalGrid::TRow* row : vg.Rows()) {
        // Editors may be nested, so the position is mapped to the viewport before it is compared.
        // QRect::right() is left plus width minus 1: an editor at 106 that is 144 wide ends at 249
        // and still fits a viewport of 250.
        const QRect shown(row->Editor()->mapTo(vg.viewport(), QPoint(0, 0)), row->Editor()->size());
        QVERIFY2(shown.right() < vg.viewport()->width(), qPrintable(row->FieldName()));
    }
    QCOMPARE(form->Splitter->handleWidth(), 8);
    QVERIFY(form->VG->width() >= 250 && form->VG->width() <= 320);
}

void TestMints::mintEditorLayout() {
    auto form = NewList();
    form->GridDBTableViewMints->SetFocusedRowIndex(0);
    m_editor = [](TEditMintForm& editor) {
        // The check macros return without a value when they fail, which does not compile in a
        // lambda that returns int. The inner lambda returns nothing, so a failed check leaves it
        // and the step still returns a modal result. The other steps use the same form.
        [&] {
            QCOMPARE(editor.windowTitle(), QStringLiteral("Edit Mints"));
            QCOMPARE(editor.lgData->title(), QStringLiteral("Edit Mints"));
            QCOMPARE(editor.cxDBImage1->size(), QSize(200, 200));
            QCOMPARE(editor.cxDBImage1->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(editor.minimumWidth() >= 500);
            const QStringList fields{"Name", "Country", "URL", "IsPrivate", "Description"};
            for (const QString& field : fields) {
                auto* caption = editor.findChild<QLabel*>(QStringLiteral("li") + field);
                QVERIFY2(caption, qPrintable(field));
                // The expected caption comes from the field's display label, which init localizes,
                // so the editor and the data set cannot differ in wording. The global is used
                // because this lambda captures nothing.
                QCOMPARE(caption->text(), DM_InternalData->tblMints.FieldByName(field)->DisplayLabel());
                // The buddy link is what moves the keyboard to the field when the caption's
                // shortcut is pressed.
                QCOMPARE(caption->buddy(), editor.FieldEditor(field));
                QVERIFY(caption->isVisible());
            }
            // The description takes the height that is left, its caption above it.
            QWidget* description = editor.FieldEditor(QStringLiteral("Description"));
            QVERIFY(description->height() > 150);
            QVERIFY(editor.findChild<QLabel*>(QStringLiteral("liDescription"))->geometry().bottom() <
                    description->geometry().top());
        }();
        // The step returns without closing the editor; the result is all the caller needs.
        return int(mrCancel);
    };
    QVERIFY(form->actEdit->Execute());
    // Shows that the layout checks were really reached.
    QCOMPARE(m_editorRuns, 1);
}

void TestMints::newMintIsSaved() {
    TMessageDlgAnswerer answerer;
    auto form = NewList();
    m_editor = [](TEditMintForm& editor) {
        typeInto(lineOf(editor.edtMintName), QStringLiteral("Zeta Mint"));
        editor.actSaveAndClose->Execute();
        // Returns what the action left as the dialog's result, so the list sees the same outcome
        // as after a real modal run.
        return editor.result();
    };
    QVERIFY(form->actAdd->Execute());
    QCOMPARE(m_editorRuns, 1);
    QVERIFY(m_errors.isEmpty());
    // The blank database uses the keys up to 67, so the first new mint gets 68.
    QCOMPARE(FileValue(QStringLiteral("SELECT ID FROM tblMints WHERE Name = 'Zeta Mint'")).toInt(), 68);
    QCOMPARE(MintCount(), 68);
    // The list shows it in its place by name.
    QCOMPARE(ListNames(*form->GridDBTableViewMints).last(), QStringLiteral("Zeta Mint"));
}

void TestMints::newMintDropped_data() {
    // The two ways out are answered with opposite buttons and must end alike: after Cancel, Yes
    // drops the mint, and after the close box, No does.
    QTest::addColumn<bool>("byCancel");
    QTest::newRow("Cancel, Yes") << true;
    QTest::newRow("close box, No") << false;
}

void TestMints::newMintDropped() {
    QFETCH(bool, byCancel);
    // One answer is given, so a second question fails inside inTurn; the check on Seen below
    // covers the case of no question.
    TMessageDlgAnswerer answerer(inTurn({byCancel ? "Yes" : "No"}));
    auto form = NewList();
    m_editor = [byCancel](TEditMintForm& editor) {
        typeInto(lineOf(editor.edtMintName), QStringLiteral("Never kept"));
        if (byCancel)
            editor.actCancel->Execute();
        else
            editor.close();
        return editor.result();
    };
    QVERIFY(form->actAdd->Execute());
    QCOMPARE(answerer.Seen().size(), 1);
    // The mint must be gone from the file, the data set and the view. The Browse state shows that
    // the insert has ended and is not just hidden behind a closed editor.
    QCOMPARE(MintCount(), 67);
    QCOMPARE(Mints().RecordCount(), 67);
    QCOMPARE(Mints().State(), TLWDataSetState::Browse);
    QCOMPARE(form->GridDBTableViewMints->RecordCount(), 67);
}

void TestMints::emptyNameIsRefused() {
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
    auto form = NewList();
    m_editor = [this](TEditMintForm& editor) {
        // Fills a field other than the name, so there is real input to save and the missing name
        // is the one thing that stops it.
        typeInto(lineOf(editor.FieldEditor(QStringLiteral("URL"))), QStringLiteral("https://mint.example"));
        editor.actSaveAndClose->Execute();
        [&] {
            // A refused save reports the field, keeps the window open and leaves the insert
            // pending. What was typed is still there, so the user can add the name and save again.
            QCOMPARE(m_errors, QStringList{"Field 'Name' must have a value"});
            QVERIFY(editor.isVisible());
            QCOMPARE(Mints().State(), TLWDataSetState::Insert);
            QCOMPARE(lineOf(editor.FieldEditor(QStringLiteral("URL")))->text(),
                     QStringLiteral("https://mint.example"));
        }();
        // Ends the pending insert before the step returns; the count afterwards shows that the
        // refused mint was not written.
        editor.actCancelQuiet->Execute();
        return editor.result();
    };
    QVERIFY(form->actAdd->Execute());
    QCOMPARE(MintCount(), 67);
}

void TestMints::removeAsksTwice_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("left");
    // The second question's text is read from the language file: this language marks it.
    QTest::addColumn<bool>("marked");
    // Positions in the sorted list, not keys. They are not adjacent, so removing one shifts the
    // others while the removal runs.
    const QList<int> three{1, 4, 9};
    // The count left is 67 minus the rows when both questions are confirmed: 67 - 3 = 64 here and
    // 67 - 1 = 66 for one mint. Any other answer keeps all 67.
    QTest::newRow("Yes, OK") << QStringList{"Yes", "OK"} << three << 64 << false;
    QTest::newRow("No") << QStringList{"No"} << three << 67 << false;
    QTest::newRow("Yes, Cancel") << QStringList{"Yes", "Cancel"} << three << 67 << false;
    QTest::newRow("one mint, Yes, OK") << QStringList{"Yes", "OK"} << QList<int>{4} << 66 << false;
    QTest::newRow("marked language") << QStringList{"Yes", "Cancel"} << three << 67 << true;
    QTest::newRow("marked language, one mint") << QStringList{"Yes", "Cancel"} << QList<int>{4} << 67 << true;
}

void TestMints::removeAsksTwice() {
    QFETCH(QStringList, answers);
    QFETCH(QList<int>, rows);
    QFETCH(int, left);
    QFETCH(bool, marked);
    // The second question has one text for several mints and one for a single mint, and the number
    // of selected rows decides. Three rows use the first id, one row the second.
    const QString id =
        rows.size() > 1 ? QStringLiteral("cSMintsDeleteRecords") : QStringLiteral("cSMintsDeleteRecord");
    // An optional, so the marked language is loaded just for the rows that ask for it and then
    // lasts until the test ends, past the moment the question is shown.
    std::optional<TMarkedLanguage> language;
    if (marked) {
        language.emplace(QStringList{id});
        QVERIFY(language->Loaded());
    }
    TMessageDlgAnswerer answerer(inTurn(answers));
    auto form = NewList();
    TGridTableView& view = *form->GridDBTableViewMints;
    SelectRows(view, rows);
    // Confirms that the selection reached the view, as the expected texts and counts all rest on
    // it.
    QCOMPARE(view.SelectedRecordCount(), int(rows.size()));
    // The names are read before the removal. Afterwards the positions in rows would point at other
    // mints.
    const QStringList names = ListNames(view);
    QVERIFY(form->actRemove->Execute());
    // No more and no fewer questions than answers: No to the first question must end the removal
    // with no second one.
    QCOMPARE(answerer.Seen().size(), answers.size());
    QCOMPARE(answerer.Seen()[0].Text, QStringLiteral("Do you want to delete selected item(s)?"));
    QCOMPARE(answerer.Seen()[0].DefaultButton, QStringLiteral("No"));
    if (answers.size() > 1)
        QCOMPARE(answerer.Seen()[1].Text,
                 (marked ? TMarkedLanguage::Mark(id) : QString()) +
                     (rows.size() > 1 ? QStringLiteral("Delete all selected records?")
                                      : QStringLiteral("Delete record?")));
    QCOMPARE(MintCount(), left);
    for (int r : rows) {
        // Apostrophes are doubled because the name stands inside a quoted SQL text: O'Neil becomes
        // O''Neil. Left single, it would end the text early.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM tblMints WHERE Name = '%1'")
                                .arg(QString(names[r]).replace(QLatin1Char('\''), QStringLiteral("''")));
        // A count of 67 means nothing was removed, so each chosen name must still be there once;
        // otherwise none of them may be left. This catches a removal of the right number of wrong
        // mints.
        QCOMPARE(FileValue(sql).toInt(), left == 67 ? 1 : 0);
    }
}

void TestMints::removeNeedsASelection() {
    auto form = NewList();
    TGridTableView& view = *form->GridDBTableViewMints;
    view.ClearSelection();
    // Idle updates are off, so the enabled states would stay as they were without this call.
    form->ActionListUpdate();
    QVERIFY(!form->actRemove->isEnabled());
    // Add and Edit do not depend on a selection, unlike Remove.
    QVERIFY(form->actAdd->isEnabled());
    QVERIFY(form->actEdit->isEnabled());
    SelectRows(view, {2});
    form->ActionListUpdate();
    QVERIFY(form->actRemove->isEnabled());
}

void TestMints::removedMintLeavesItsItems() {
    // Two items name mint 2; the others mint 1.
    TLWDataSet& items = m_dm->qDS_Items;
    // Rows 0 and 3 are changed and row 1 keeps its mint, which gives the checks at the end
    // something to compare with.
    for (int row : {0, 3}) {
        items.MoveTo(row);
        items.Edit();
        items.SetValue(QStringLiteral("MintID"), 2);
        items.Post();
    }
    const int mintColumn = m_dm->dsMain.ColumnOfField(QStringLiteral("MintID"));
    // The display text of this column is the mint's name, looked up through the stored key. It is
    // read before the removal, as the name is needed to find the mint in the list.
    const QString mintName = m_dm->dsMain.index(0, mintColumn).data().toString();
    QVERIFY(!mintName.isEmpty());
    TMessageDlgAnswerer answerer(inTurn({"Yes", "OK"}));
    // Here the list is opened by ShowMintsList, so the hook does the user's part and then returns
    // in place of the modal run.
    TMintsForm::SetShowModalHook([&](TMintsForm& form) {
        form.ActionList->SetIdleUpdates(false);
        TGridTableView& view = *form.GridDBTableViewMints;
        // The list is sorted by name, so the position of mint 2 has to be found by its name.
        const int row = ListNames(view).indexOf(mintName);
        SelectRows(view, {row});
        form.actRemove->Execute();
        return int(mrCancel);
    });
    ShowMintsList(nullptr);
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblMints WHERE ID = 2")).toInt(), 0);
    // The items keep their key and show no mint.
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE MintID = 2")).toInt(), 2);
    // The key is still stored but leads to no mint, so the cell is empty and does not show the old
    // name or the number. Row 1 names another mint and must be unaffected.
    QCOMPARE(m_dm->dsMain.index(0, mintColumn).data().toString(), QString());
    QCOMPARE(m_dm->dsMain.index(3, mintColumn).data().toString(), QString());
    QVERIFY(!m_dm->dsMain.index(1, mintColumn).data().toString().isEmpty());
    // The logo must go with the mint; a logo kept from before the removal would still be valid
    // here.
    QVERIFY(!m_dm->MintLogo(2).isValid());
}

void TestMints::editorDeleteClosesWithOk() {
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
    auto form = NewList();
    form->GridDBTableViewMints->SetFocusedRowIndex(5);
    // Read before the deletion, because position 5 belongs to another mint afterwards.
    const QString name = ListNames(*form->GridDBTableViewMints)[5];
    m_editor = [](TEditMintForm& editor) {
        editor.actDel->Execute();
        // Checked inside the step, directly after the action: the deletion itself must close the
        // editor. The wrapper is needed because the step returns int.
        [&] { QVERIFY(!editor.isVisible()); }();
        return editor.result();
    };
    QVERIFY(form->actEdit->Execute());
    // The editor asks one question, where the list asks a second one after Yes.
    QCOMPARE(answerer.Seen().size(), 1);
    QCOMPARE(answerer.Seen()[0].Text, QStringLiteral("Are you sure you want to delete current item?"));
    QCOMPARE(MintCount(), 66);
    QVERIFY(!ListNames(*form->GridDBTableViewMints).contains(name));
}

void TestMints::priorAndNextFollowTheList() {
    auto form = NewList();
    TGridTableView& view = *form->GridDBTableViewMints;
    // Sorted by country instead of by name.
    const int name = view.FindItemByFieldName(QStringLiteral("Name"));
    const int country = view.FindItemByFieldName(QStringLiteral("Country"));
    // Both sort changes are made within one update, so the view is rearranged once and not through
    // an unsorted state between them.
    view.BeginUpdate();
    view.SetItemSorting(name, -1, TGridSortOrder::None);
    view.SetItemSorting(country, 0, TGridSortOrder::Ascending);
    view.EndUpdate();
    const QStringList order = ListNames(view);
    // Compares with a second, temporary list that has the usual order by name. If both orders were
    // the same, the walk below could not tell whether the editor follows the view or some fixed
    // order.
    QVERIFY(order != ListNames(*NewList()->GridDBTableViewMints));
    view.SetFocusedRowIndex(0);
    QStringList walked;
    // The loop notes positions 0 to 5 and then moves on each time, so it ends at 6. Three steps
    // back lead to 3, and the last action to the end. The document name on the ribbon shows which
    // mint the editor is on.
    m_editor = [&](TEditMintForm& editor) {
        for (int i = 0; i < 6; ++i) {
            walked << editor.Ribbon->DocumentName();
            editor.actNext->Execute();
        }
        for (int i = 0; i < 3; ++i)
            editor.actPrev->Execute();
        walked << editor.Ribbon->DocumentName();
        editor.actLast->Execute();
        walked << editor.Ribbon->DocumentName();
        return int(mrCancel);
    };
    QVERIFY(form->actEdit->Execute());
    QCOMPARE(walked, (QStringList{order[0], order[1], order[2], order[3], order[4], order[5], order[3],
                                  order.last()}));
}

void TestMints::editWithoutMintOpensNothing() {
    auto form = NewList();
    // A search text that matches nothing empties the view, while the data set still holds its
    // mints. Edit must go by the view and open nothing.
    form->GridDBTableViewMints->SetFindText(QStringLiteral("no mint is called this"));
    QCOMPARE(form->GridDBTableViewMints->RowCount(), 0);
    // A step is set so that an editor that did open would end quietly; the count of runs is what
    // decides the test.
    m_editor = [](TEditMintForm&) { return int(mrCancel); };
    form->actEdit->Execute();
    QCOMPARE(m_editorRuns, 0);
}

void TestMints::documentNameFollowsRefresh() {
    auto form = NewList();
    form->GridDBTableViewMints->SetFocusedRowIndex(0);
    const QString first = ListNames(*form->GridDBTableViewMints)[0];
    m_editor = [&](TEditMintForm& editor) {
        [&] {
            QCOMPARE(editor.Ribbon->DocumentName(), first);
            // Typing changes the name shown only when the window is brought up to date.
            typeInto(lineOf(editor.edtMintName), QStringLiteral("Typed"));
            QCOMPARE(editor.Ribbon->DocumentName(), first);
            // Until this call the ribbon still shows the stored name. The new name is then taken
            // from the pending edit, as nothing has been saved yet.
            editor.RefreshView();
            QCOMPARE(editor.Ribbon->DocumentName(), QStringLiteral("Typed"));
        }();
        // Drops the typed name; the query at the end confirms that showing it did not write it.
        editor.actCancelQuiet->Execute();
        return editor.result();
    };
    QVERIFY(form->actEdit->Execute());
    QCOMPARE(m_editorRuns, 1);
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblMints WHERE Name = 'Typed'")).toInt(), 0);
}

void TestMints::renameReachesEveryView() {
    // Every item names mint 1; views over the items as the main window has them.
    TTestDataSetView itemsView(m_dm->qDS_Items, {QStringLiteral("Name"), QStringLiteral("MintID")});
    TGridTableView table(QStringLiteral("GridTableView"));
    table.AddItem(QStringLiteral("Name"));
    const int mintItem = table.AddItem(QStringLiteral("MintID"));
    // The column stores the mint's key, and this lookup item turns it into the name. A rename
    // changes no item record, so the views have to be told to read the names again.
    table.SetItemEditor(mintItem, DataModuleImages->lcbMints);
    table.SetSourceModel(&m_dm->dsMain);
    // Grouped by mint, the first row of the table is a group row whose text contains the mint's
    // name.
    table.SetItemGroupIndex(mintItem, 0);
    TVerticalGrid details;
    details.SetModel(&m_dm->dsMain);
    const int detailRow = details.AddRow(QStringLiteral("vgDetailsMint"), QStringLiteral("MintID"));
    details.SetRecord(0);
    // Taken from the file before the change; it serves to find the mint in the list and to prove
    // that the old name has gone from the views.
    const QString oldName = FileValue(QStringLiteral("SELECT Name FROM tblMints WHERE ID = 1")).toString();
    // Mint 1 starts without a logo; the list gives it one.
    QVERIFY(Mints().Locate(1));
    // Clears the logo through the data set, so that a picture in the item editor later on can come
    // only from the one loaded in the list.
    Mints().Edit();
    Mints().SetValue(QStringLiteral("Logo"), QVariant());
    Mints().Post();
    const QString picture = m_dir->filePath(QStringLiteral("logo.png"));
    QFile png(picture);
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.write(PictureSamples::Encoded(64, 48, "png"));
    // Closed before it is used, so that the whole picture is on disk when the editor loads it.
    png.close();
    // The starting state: the views show the old name, so the checks for the new one cannot pass
    // by accident.
    QVERIFY(table.Row(0).Text.contains(oldName));
    QCOMPARE(details.RowText(detailRow), oldName);

    // The item editor's mint button opens the list, which renames the mint in its panel.
    m_dm->qDS_Items.First();
    auto item = TAbstractRibbonDBEditForm::Create<TLGWEditForm>(nullptr);
    item->ActionList->SetIdleUpdates(false);
    item->SetDataController(&itemsView);
    item->show();
    QVERIFY(QTest::qWaitForWindowExposed(item.get()));
    item->activateWindow();
    auto* lookup = qobject_cast<TLookupComboEdit*>(item->cbMint);
    QVERIFY(lookup);
    QCOMPARE(lookup->ComboBox()->currentText(), oldName);
    // No logo yet, in line with the cleared field.
    QVERIFY(item->imgMint->pixmap().isNull());
    int opened = 0;
    // Runs in place of the list's modal loop when the button is clicked. It edits name and logo in
    // the panel and saves nothing itself: closing the list has to post the pending edit.
    TMintsForm::SetShowModalHook([&](TMintsForm& form) {
        ++opened;
        form.ActionList->SetIdleUpdates(false);
        form.show();
        TGridTableView& view = *form.GridDBTableViewMints;
        // Focusing the row puts the data set on mint 1, so the panel edits that mint.
        view.SetFocusedRowIndex(int(ListNames(view).indexOf(oldName)));
        typeInto(lineOf(PanelRow(form, "Name")->Editor()), QStringLiteral("Renamed Mint"));
        qobject_cast<TPictureEdit*>(PanelRow(form, "Logo")->Editor())->LoadFromFile(picture);
        form.close();
        return int(mrCancel);
    });
    auto* button = item->cbMint->findChild<QToolButton*>(QStringLiteral("Button1"));
    QVERIFY(button);
    // Starts listening just before the click, so signals from the preparation are not counted.
    QSignalSpy changed(&m_dm->dsMain, &QAbstractItemModel::dataChanged);
    button->click();
    QCOMPARE(opened, 1);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(FileValue(QStringLiteral("SELECT Name FROM tblMints WHERE ID = 1")).toString(),
             QStringLiteral("Renamed Mint"));
    QCOMPARE(lookup->ComboBox()->currentText(), QStringLiteral("Renamed Mint"));
    // The item still names the same key; just the text shown for it has changed.
    QCOMPARE(item->cbMint->EditValue().toLongLong(), 1);
    // The views were told to paint, sort and group every item's mint anew.
    const int mintColumn = m_dm->dsMain.ColumnOfField(QStringLiteral("MintID"));
    // Looks for one signal that covers the first to the last row and includes the mint column.
    // With 5 rows it must run from row 0 to row 4; several signals for parts of the rows do not
    // count.
    bool toldAll = false;
    for (const QList<QVariant>& signal : changed) {
        const auto from = signal[0].value<QModelIndex>();
        const auto to = signal[1].value<QModelIndex>();
        toldAll = toldAll || (from.row() == 0 && to.row() == m_dm->dsMain.rowCount() - 1 &&
                              from.column() <= mintColumn && to.column() >= mintColumn);
    }
    QVERIFY(toldAll);
    // The table's cells and group row and the details pane.
    QCOMPARE(m_dm->dsMain.index(0, m_dm->dsMain.ColumnOfField(QStringLiteral("MintID"))).data().toString(),
             QStringLiteral("Renamed Mint"));
    QVERIFY(table.Row(0).Text.contains(QStringLiteral("Renamed Mint")));
    // Rules out a group row that shows the old and the new name together.
    QVERIFY(!table.Row(0).Text.contains(oldName));
    QCOMPARE(details.RowText(detailRow), QStringLiteral("Renamed Mint"));
    // The item editor's logo is the new one.
    QVERIFY(!item->imgMint->pixmap().isNull());
    // The item editor is closed while the views and the data module it works on still exist.
    item->close();
}

void TestMints::pendingPanelEditIsPostedAtClose() {
    auto form = NewList();
    form->GridDBTableViewMints->SetFocusedRowIndex(0);
    // The key is noted while the row is current, so the record can be found in the file whatever
    // the list does at closing.
    const qint64 key = Mints().KeyOf(Mints().CurrentRow());
    typeInto(lineOf(PanelRow(*form, "URL")->Editor()), QStringLiteral("https://posted.example"));
    // Typing alone puts the data set into Edit; nothing has been posted at this point.
    QCOMPARE(Mints().State(), TLWDataSetState::Edit);
    // Closing reports success and must have posted the edit by the time it returns, as the file is
    // read right after.
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QCOMPARE(Mints().State(), TLWDataSetState::Browse);
    QCOMPARE(FileValue(QStringLiteral("SELECT URL FROM tblMints WHERE ID = %1").arg(key)).toString(),
             QStringLiteral("https://posted.example"));
}

void TestMints::refusedPanelEditKeepsTheListOpen() {
    auto form = NewList();
    form->GridDBTableViewMints->SetFocusedRowIndex(0);
    QLineEdit* name = lineOf(PanelRow(*form, "Name")->Editor());
    name->setFocus();
    name->selectAll();
    // A Delete key on the selected text empties the box; typeInto with an empty text would send no
    // key and leave the name as it was.
    QTest::keyClick(name, Qt::Key_Delete);
    QCOMPARE(Mints().State(), TLWDataSetState::Edit);
    // The post is refused for want of a name, so the close is refused too. The edit stays pending,
    // and the user can correct it instead of losing it.
    QVERIFY(!form->close());
    QCOMPARE(m_errors, QStringList{"Field 'Name' must have a value"});
    QVERIFY(form->isVisible());
    QCOMPARE(Mints().State(), TLWDataSetState::Edit);
    // Ends the edit that is left on purpose, so the list is destroyed with nothing pending.
    Mints().Cancel();
}

// While the panel holds an edit, Escape drops that edit and the list stays open.
void TestMints::escapeDropsThePanelEdit() {
    auto form = NewList();
    form->GridDBTableViewMints->SetFocusedRowIndex(0);
    // The stored name, to compare with what the box shows after the edit is dropped.
    const QString before = Mints().GetValue(QStringLiteral("Name")).toString();
    QLineEdit* name = lineOf(PanelRow(*form, "Name")->Editor());
    typeInto(name, QStringLiteral("Dropped"));
    QCOMPARE(Mints().State(), TLWDataSetState::Edit);
    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(Mints().State(), TLWDataSetState::Browse);
    // The box must show the stored name again and not keep the dropped text, although the keyboard
    // is still in it.
    QCOMPARE(name->text(), before);
    QVERIFY(form->isVisible());
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblMints WHERE Name = 'Dropped'")).toInt(), 0);
}

// With no edit pending, Escape closes the list as it closes every other window, wherever the
// keyboard is; after an edit was dropped, the next Escape closes it.
void TestMints::escapeClosesTheList_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("dropFirst");
    QTest::newRow("in the list") << "list" << false;
    QTest::newRow("in the panel") << "panel" << false;
    QTest::newRow("after a dropped edit") << "panel" << true;
}

void TestMints::escapeClosesTheList() {
    QFETCH(QString, where);
    QFETCH(bool, dropFirst);
    auto form = NewList();
    form->GridDBTableViewMints->SetFocusedRowIndex(0);
    const int mints = MintCount();
    QLineEdit* name = lineOf(PanelRow(*form, "Name")->Editor());
    // The conditional needs one common type, so the tree is cast to QWidget. In the row with a
    // dropped edit the keyboard is in the panel, which makes this the name box itself.
    QWidget* focus =
        where == QLatin1String("list") ? static_cast<QWidget*>(form->GridDBTableViewMints->Tree()) : name;
    focus->setFocus();
    if (dropFirst) {
        // With an edit pending, the first Escape is used up by dropping it and the list stays
        // open. The second, sent below, finds nothing pending and closes the list.
        typeInto(name, QStringLiteral("Dropped"));
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(form->isVisible());
    }
    QTest::keyClick(focus, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    // Closing by Escape must leave no open edit, no added or lost mint and no error message.
    QCOMPARE(Mints().State(), TLWDataSetState::Browse);
    QCOMPARE(MintCount(), mints);
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblMints WHERE Name = 'Dropped'")).toInt(), 0);
    QVERIFY(m_errors.isEmpty());
}

void TestMints::textBoxesStopAtTheColumnSize_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("inEditor");
    QTest::addColumn<int>("size");
    // The sizes are the limits the boxes must take from the columns; panel and editor have to
    // agree on them.
    QTest::newRow("panel Name") << "Name" << false << 300;
    QTest::newRow("panel URL") << "URL" << false << 5000;
    QTest::newRow("editor Name") << "Name" << true << 300;
    QTest::newRow("editor URL") << "URL" << true << 5000;
}

void TestMints::textBoxesStopAtTheColumnSize() {
    QFETCH(QString, field);
    QFETCH(bool, inEditor);
    QFETCH(int, size);
    auto form = NewList();
    form->GridDBTableViewMints->SetFocusedRowIndex(0);
    // 25 characters over the limit: 325 for the name and 5025 for the URL.
    const QString tooLong(size + 25, QLatin1Char('x'));
    // One check for both places. As a lambda without a result it can use the check macros, and a
    // failure leaves just the lambda, so the cancel after it still runs.
    const auto check = [&](TCustomEdit* editor) {
        QLineEdit* line = lineOf(editor);
        QVERIFY(line);
        QCOMPARE(line->maxLength(), size);
        line->setFocus();
        line->selectAll();
        // Inserts the text in one go, which spares thousands of key events. QLineEdit cuts
        // inserted text at maxLength just as it does typed text.
        line->insert(tooLong);
        QCOMPARE(line->text().size(), size);
        // The data set must hold exactly the cut text, with nothing lost or added on the way from
        // the box.
        QCOMPARE(Mints().GetValue(field).toString(), line->text());
    };
    if (inEditor) {
        m_editor = [&](TEditMintForm& editor) {
            check(editor.FieldEditor(field));
            editor.actCancelQuiet->Execute();
            return editor.result();
        };
        QVERIFY(form->actEdit->Execute());
        QCOMPARE(m_editorRuns, 1);
    } else {
        // The temporary Latin-1 text lives until the end of this statement, long enough for
        // PanelRow, which does not keep the pointer.
        check(PanelRow(*form, field.toLatin1().constData())->Editor());
        Mints().Cancel();
    }
}

void TestMints::logoThatIsNoPictureIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Two kinds of refusal: bytes that are no picture at all, and a PNG that claims 60000 by
    // 60000, or 3,600,000,000, pixels and has to be refused for its size.
    QTest::newRow("text") << QByteArray("this is no picture");
    QTest::newRow("too many pixels") << PictureSamples::ClaimedPng(60000, 60000);
}

void TestMints::logoThatIsNoPictureIsRefused() {
    QFETCH(QByteArray, bytes);
    qint64 withLogo = -1, withoutLogo = -1;
    LogoMints(withLogo, withoutLogo);
    QVERIFY(withLogo > 0);
    // The logo before the attempt, to compare with the editor and the file afterwards.
    const QVariant logo = m_dm->MintLogo(withLogo);
    auto form = NewList();
    // Moves the data set after the list is shown, so Edit opens the mint that has a logo.
    QVERIFY(Mints().Locate(withLogo));
    // The name ends in .png for both rows, so the refusal must come from the content and not from
    // the file name.
    QFile text(m_dir->filePath(QStringLiteral("notes.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(bytes);
    text.close();
    TMessageDlgAnswerer answerer;
    m_editor = [&](TEditMintForm& editor) {
        [&] {
            // A picture must be shown at the start, or the later check that it is still there
            // would mean nothing.
            QVERIFY(!editor.cxDBImage1->Picture().Empty());
            // A refused file gives false and one message. The old picture and value stay, and the
            // data set is still in Browse: the attempt must not even begin an edit.
            QVERIFY(!editor.cxDBImage1->LoadFromFile(text.fileName()));
            QCOMPARE(answerer.Seen().size(), 1);
            QCOMPARE(editor.cxDBImage1->EditValue(), logo);
            QVERIFY(!editor.cxDBImage1->Picture().Empty());
            QCOMPARE(Mints().State(), TLWDataSetState::Browse);
        }();
        return int(mrCancel);
    };
    QVERIFY(form->actEdit->Execute());
    QCOMPARE(m_editorRuns, 1);
    QCOMPARE(FileValue(QStringLiteral("SELECT Logo FROM tblMints WHERE ID = %1").arg(withLogo)), logo);
}

void TestMints::cancelRestoresEveryField() {
    qint64 withLogo = -1, withoutLogo = -1;
    LogoMints(withLogo, withoutLogo);
    auto form = NewList();
    QVERIFY(Mints().Locate(withLogo));
    // Logo is second in this list, so before[1] is the old logo in the checks below.
    QStringList fields{"Name", "Logo", "Country", "URL", "IsPrivate", "Description"};
    QList<QVariant> before;
    // Values are taken from the data set in the order of fields and compared by the same index
    // after the cancel.
    for (const QString& field : fields)
        before << Mints().GetValue(field);
    const QString picture = m_dir->filePath(QStringLiteral("logo.png"));
    QFile png(picture);
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.write(PictureSamples::Encoded(64, 48, "png"));
    png.close();
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
    m_editor = [&](TEditMintForm& editor) {
        [&] {
            typeInto(lineOf(editor.edtMintName), QStringLiteral("Changed"));
            typeInto(lineOf(editor.FieldEditor(QStringLiteral("URL"))),
                     QStringLiteral("https://changed.example"));
            auto* memo = editor.FieldEditor(QStringLiteral("Description"))->findChild<QPlainTextEdit*>();
            QVERIFY(memo);
            // No text is selected here, so the keys add to the description and do not replace it.
            memo->setFocus();
            QTest::keyClicks(memo, QStringLiteral("more"));
            QVERIFY(editor.cxDBImage1->LoadFromFile(picture));
            // Proves that the new logo reached the pending record. Otherwise the check that Cancel
            // restores it would pass with nothing to restore.
            QVERIFY(Mints().GetValue(QStringLiteral("Logo")) != before[1]);
        }();
        // Cancel asks before it drops changes; the answerer presses Yes.
        editor.actCancel->Execute();
        return editor.result();
    };
    QVERIFY(form->actEdit->Execute());
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(Mints().GetValue(fields[i]), before[i]);
    QCOMPARE(FileValue(QStringLiteral("SELECT Logo FROM tblMints WHERE ID = %1").arg(withLogo)), before[1]);
    // The panel shows the logo it had.
    auto* panelLogo = qobject_cast<TPictureEdit*>(PanelRow(*form, "Logo")->Editor());
    QCOMPARE(panelLogo->EditValue(), before[1]);
}

// A field of the mint editor the user passes through without changing it (Tab in, its drop-down
// opened and closed with Escape, Tab out) leaves the mint as it was: nothing to save or cancel,
// and Escape closes the editor without a question.
void TestMints::untouchedFieldLeavesTheMintAlone_data() {
    // One row for each field, named after it, so a failure tells which editor changed the mint.
    QTest::addColumn<QString>("field");
    for (const char* field : {"Logo", "Name", "Country", "URL", "IsPrivate", "Description"})
        QTest::newRow(field) << QString::fromLatin1(field);
}

void TestMints::untouchedFieldLeavesTheMintAlone() {
    QFETCH(QString, field);
    qint64 withLogo = -1, withoutLogo = -1;
    LogoMints(withLogo, withoutLogo);
    auto form = NewList();
    // A mint with a logo and one without: a field must stay untouched whether its editor starts
    // with a picture or empty.
    for (const qint64 mint : {withLogo, withoutLogo}) {
        QVERIFY(Mints().Locate(mint));
        // Any question would be answered with Cancel and recorded, so the run does not hang, and
        // the empty list required below still reveals it.
        TMessageDlgAnswerer messages(TMessageDlgAnswerer::PressButton(QStringLiteral("Cancel")));
        // Set at the end of the inner checks. A failed check leaves just the inner lambda, and
        // this flag lets the test stop before it goes on to the second mint.
        bool untouched = false;
        m_editor = [&](TEditMintForm& editor) {
            [&] {
                // Focus and Tab work in the active window, so the editor must be active before the
                // visit.
                QApplication::setActiveWindow(&editor);
                QVERIFY(QTest::qWaitForWindowActive(&editor));
                VisitWithoutChange(editor.FieldEditor(field));
                // Brings the actions up to date with the state after the visit; their enabled
                // states are checked next.
                editor.ActionListUpdate();
                QCOMPARE(Mints().State(), TLWDataSetState::Browse);
                QVERIFY(!editor.IsModified());
                QVERIFY(!editor.actSaveAndClose->isEnabled());
                QVERIFY(!editor.actCancel->isEnabled());
                // Sent to the widget that has the keyboard after the visit, as a real key press
                // would be.
                QTest::keyClick(editor.focusWidget(), Qt::Key_Escape);
                QVERIFY(!editor.isVisible());
                untouched = true;
            }();
            return editor.result();
        };
        QVERIFY(form->actEdit->Execute());
        QVERIFY(untouched);
        QVERIFY(messages.Seen().isEmpty());
    }
    QVERIFY(m_errors.isEmpty());
}

void TestMints::logoDoubleClickShowsIt() {
    qint64 withLogo = -1, withoutLogo = -1;
    LogoMints(withLogo, withoutLogo);
    QVERIFY(withLogo > 0 && withoutLogo > 0);
    int shown = 0;
    // Counts the picture windows instead of showing them, so nothing blocks the test.
    SetShowPictureHook([&](TShowPictureForm&) { ++shown; });
    auto form = NewList();
    m_editor = [](TEditMintForm& editor) {
        // The click goes to the first child widget, as a child that covers the editor would
        // receive a real one. If there is none, value() falls back to the editor itself.
        QTest::mouseDClick(editor.cxDBImage1->findChildren<QWidget*>().value(0, editor.cxDBImage1),
                           Qt::LeftButton);
        return int(mrCancel);
    };
    QVERIFY(Mints().Locate(withLogo));
    QVERIFY(form->actEdit->Execute());
    QCOMPARE(shown, 1);
    // The same double click on a mint without a logo must open nothing, so the count stays at 1.
    QVERIFY(Mints().Locate(withoutLogo));
    QVERIFY(form->actEdit->Execute());
    QCOMPARE(shown, 1);
}

void TestMints::linkOpensOnlyWebPages_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://www.perthmint.example/coins" << true;
    QTest::newRow("http") << "http://mint.example" << true;
    QTest::newRow("no scheme") << "www.mint.example" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("path") << "/etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("no host") << "https:///nothing" << false;
    QTest::newRow("mailto") << "mailto:someone@mint.example" << false;
}

void TestMints::linkOpensOnlyWebPages() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QList<QUrl> seen;
    // Collects the addresses instead of opening them, so no browser starts during the test.
    SetShellOpenHook([&](const QUrl& url) { seen << url; });
    auto form = NewList();
    form->GridDBTableViewMints->SetFocusedRowIndex(0);
    // The address is set through the data set, so the panel shows it as a stored value and no edit
    // is pending when the link is clicked.
    Mints().Edit();
    Mints().SetValue(QStringLiteral("URL"), address);
    Mints().Post();
    auto* link = qobject_cast<THyperLinkEdit*>(PanelRow(*form, "URL")->Editor());
    QVERIFY(link);
    QCOMPARE(link->LineEdit()->text(), address);
    // The link is followed by a click with Ctrl held.
    QTest::mouseClick(link->LineEdit(), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(seen.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(seen[0].host(), link->Url().host());
}

void TestMints::categoriesFold() {
    auto form = NewList();
    // Written in lower case on purpose of the check: the category is named VGCategoryRowMint, so
    // the search must ignore case.
    TDBVerticalGrid::TCategory* mint = form->VG->FindCategory(QStringLiteral("vgcategoryrowmint"));
    QVERIFY(mint);
    QVERIFY(PanelRow(*form, "Name")->Editor()->isVisible());
    // Folding hides the editors of this category's rows; the description belongs to the other
    // category and must stay visible. Unfolding brings the same editors back.
    mint->SetExpanded(false);
    QVERIFY(!PanelRow(*form, "Name")->Editor()->isVisible());
    QVERIFY(PanelRow(*form, "Description")->Editor()->isVisible());
    mint->SetExpanded(true);
    QVERIFY(PanelRow(*form, "Name")->Editor()->isVisible());
}

// Supplies main() with an application object for the widgets. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMints)
#include "tst_Mints.moc"
