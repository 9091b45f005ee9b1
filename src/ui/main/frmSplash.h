#pragma once

#include "uSplashStatus.h"

#include <QPointer>
#include <QWidget>

class QLabel;

// The window shown while the program loads: the product and company names, the version and one
// status line over a picture.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    // Paints Text as the status line at once, although the caller goes on working on the
    // user-interface thread.
    void SetStatus(const QString& text);

    QLabel* lProd = nullptr;
    QLabel* lCompany = nullptr;
    QLabel* lVersion = nullptr;
    QLabel* lText = nullptr;

private:
    void FormCreate();
};

// The splash window while it exists; null before the entry creates it and after the main window
// has freed it.
extern QPointer<TSplashForm> SplashForm;

// SplashStatus (uSplashStatus.h) shows a text on the splash window only while it exists and is
// visible; otherwise the text goes nowhere.
