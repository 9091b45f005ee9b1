#pragma once

#include "frmRibbonDBEdit.h"

#include <memory>

class QGroupBox;
class QLabel;
class TCustomEdit;
class TEditRepositoryItem;
class TLWDataSet;
class TPictureEdit;
class TPictureItem;

// The mint editor: one mint of the mints table, its logo beside its name, country, web address,
// whether it is a private mint and its description. The mints list opens it on its own view, so
// that the record commands post, cancel, add, delete and move through the mints in the list's
// order.
//
// Needs the image and editor module and the collection database module.
class TEditMintForm : public TAbstractRibbonDBEditForm {
    Q_OBJECT

public:
    TEditMintForm(TCreateKey key, QWidget* owner);
    ~TEditMintForm() override;

    // The ribbon's document name := the name as typed in the name box.
    void RefreshView() override;
    void SetupControls() override;
    void FinishControls() override;
    // The base's captions, the editors' captions from the fields' labels, the window's caption.
    void Localize() override;
    void ApplyTheme() override;

    // Opens the picture viewer on the logo; nothing without one.
    void ShowLogo();

    // The editor bound to a field of the mints; null when the window has none.
    TCustomEdit* FieldEditor(const QString& fieldName) const;

    // Components, by the names the program gives them.
    QWidget* LayoutControl = nullptr;
    TPictureEdit* cxDBImage1 = nullptr;
    QGroupBox* lgData = nullptr;
    TCustomEdit* edtMintName = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TLWDataSet* Mints() const;
    TCustomEdit* Bind(const QString& fieldName, const TEditRepositoryItem& item, QWidget* parent);

    std::unique_ptr<TPictureItem> m_logoItem;
    std::unique_ptr<TEditRepositoryItem> m_nameItem;
    QList<TCustomEdit*> m_editors;
};
