#pragma once

#include "TCustomEdit.h"

class QPlainTextEdit;

// Lines of text; no text is Null. Lines are kept with CR LF between them, as the file keeps them.
class TMemoEdit : public TCustomEdit {
    Q_OBJECT

public:
    TMemoEdit(const TEditRepositoryItem& item, QWidget* parent);

    QVariant EditValue() const override;
    void SetEditValue(const QVariant& value) override;
    QPlainTextEdit* TextEdit() const noexcept { return m_edit; }

protected:
    void ApplyItem() override;

private:
    QPlainTextEdit* m_edit;
};
