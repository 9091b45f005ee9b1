#pragma once

#include "TTextEdit.h"

#include <QUrl>

#include <functional>

// A line of text drawn as a link; Ctrl+click opens the address in the desktop's browser. The text
// comes from a collection file, so only a web page opens: an http or https address with a host.
// A file path, a file address or any other scheme is never handed to the desktop.
class THyperLinkEdit : public TTextEdit {
    Q_OBJECT

public:
    THyperLinkEdit(const TEditRepositoryItem& item, QWidget* parent);
    // The address opened: the text with the item's prefix when it has none of its own.
    QUrl Url() const;
    // Whether url is a web page the editors open: http or https, with a host.
    static bool IsWebPage(const QUrl& url);
    // Opens the address when it is a web page; false (nothing opened) otherwise.
    bool OpenLink() const;

    // Where a web page is handed to (the program passes it to its own shell opener); an empty
    // handler restores the desktop's browser.
    using TOpenHandler = std::function<void(const QUrl& url)>;
    static void SetOpenHandler(TOpenHandler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
};
