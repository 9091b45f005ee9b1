#pragma once

#include "TTextEdit.h"

#include <QUrl>

// A line of text drawn as a link; Ctrl+click opens the address in the desktop's browser.
class THyperLinkEdit : public TTextEdit {
    Q_OBJECT

public:
    THyperLinkEdit(const TEditRepositoryItem& item, QWidget* parent);
    // The address opened: the text with the item's prefix when it has none of its own.
    QUrl Url() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
