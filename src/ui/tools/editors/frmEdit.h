#pragma once

#include "frmRibbonDBEdit.h"

#include <QHash>
#include <memory>
#include <vector>

class QGridLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class TCustomEdit;
class TDBVerticalGrid;
class TDateItem;
class TEditRepositoryItem;
class TLWDataSet;
class TPictureEdit;
class TTextItem;

// The window in which one collection item, the current row of the items query, is edited. Every
// field editor is bound to that row, so a change goes straight into it, and the ribbon's commands
// post, cancel, append, delete or move it through the view the opener hands over: the obverse
// and reverse pictures beside five tabs (general information, specs, purchase
// information, more photos, custom fields), the mint's logo, and the picture viewer on a double
// click on a picture.
//
// Needs the image and editor module and the collection database module.
class TLGWEditForm : public TAbstractRibbonDBEditForm {
    Q_OBJECT

public:
    TLGWEditForm(TCreateKey key, QWidget* owner);
    ~TLGWEditForm() override;

    // The ribbon's document name := the current item's caption.
    void RefreshView() override;
    // The custom-field rows from the settings.
    void SetupControls() override;
    void FinishControls() override;
    // The base's captions, the editors' captions from the fields' labels, the tabs and groups.
    void Localize() override;
    void ApplyTheme() override;

    // The logo of the mint the mint editor holds; none without a mint or for a mint that has none.
    void UpdateMintLogo();
    // Opens the picture viewer on an editor's picture (nothing for an empty one).
    void ShowFullPicture(TPictureEdit* picture);

    // The editor bound to a field of the items query; null when the window has none.
    TCustomEdit* FieldEditor(const QString& fieldName) const;
    // The caption shown for a field's editor; null when it has none of its own.
    QLabel* FieldCaption(const QString& fieldName) const;

    // Components, by the names the program gives them.
    QWidget* LayoutControl = nullptr;
    TPictureEdit* imgObverse = nullptr;
    TPictureEdit* imgReverse = nullptr;
    TPictureEdit* imgSide = nullptr;
    TPictureEdit* imgInABox = nullptr;
    QTabWidget* lgTabs = nullptr;
    QWidget* tsGeneralInfo = nullptr;
    QWidget* tsSpecs = nullptr;
    QWidget* tsPurchases = nullptr;
    QWidget* tsMorePics = nullptr;
    QWidget* tsCustomFields = nullptr;
    QGroupBox* lgPurchaseInfo = nullptr;
    QGroupBox* lgItemInfo = nullptr;
    TCustomEdit* cbMint = nullptr;
    QLabel* imgMint = nullptr;
    TDBVerticalGrid* vgCustomFields = nullptr;

protected:
    // The name, first field of the first tab.
    QWidget* FirstField() const override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TLWDataSet* Items() const;
    // An editor made from item, bound to the field, with its caption (none for an empty text).
    TCustomEdit* BindEditor(const QString& fieldName, const TEditRepositoryItem& item, QWidget* parent);
    TCustomEdit* BindPlainText(const QString& fieldName, QWidget* parent);
    QLabel* NewCaption(const QString& fieldName, QWidget* parent, bool top = false);
    TPictureEdit* NewPicture(const char* name, const QString& fieldName, QWidget* parent, QLabel** caption);
    // Puts a captioned editor in a grid: caption in column, editor in column + 1 over span columns.
    void Place(QGridLayout* grid, int row, int column, const QString& fieldName, int span = 1);

    void CreatePictureColumn(QWidget* parent);
    QWidget* CreateGeneralTab();
    QWidget* CreateSpecsTab();
    QWidget* CreatePurchasesTab();
    QWidget* CreateMorePicsTab();
    QWidget* CreateCustomTab();

    QHash<QString, TCustomEdit*> m_editors;
    QHash<QString, QLabel*> m_captions;
    std::vector<std::unique_ptr<TTextItem>> m_textItems;
    std::unique_ptr<TDateItem> m_dateItem;
};
