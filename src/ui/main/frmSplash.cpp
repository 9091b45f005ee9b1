/*
 * Builds a fixed-size, frameless splash window in code and keeps its status line current while the
 * program loads. The constructor registers a free function as the status handler, creates the
 * picture and the labels, then fills in the product, company and version texts. A status text
 * travels from that handler through the shared SplashForm pointer to SetStatus, which paints it at
 * once. The constructor does not set SplashForm itself, so texts are dropped until its creator
 * does.
 */
#include "frmSplash.h"

#include "uDefaults.h"
#include "uFileUtils.h"
#include "uThemeSkin.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

QPointer<TSplashForm> SplashForm;

namespace {

// A label whose right edge stands at `right`, `width` pixels wide, text aligned to the right.
QLabel* rightAlignedLabel(QWidget* parent, int right, int top, int width, int height) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The left edge is derived from the right one: right 437 and width 78 put the label at x =
    // 359.
    label->setGeometry(right - width, top, width, height);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

void showOnSplash(const QString& text) {
    // The QPointer turns null by itself when the window is deleted, so this test also covers calls
    // that come after the splash is gone.
    if (SplashForm && SplashForm->isVisible())
        SplashForm->SetStatus(text);
}

} // namespace

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashForm"));
    // The handler looks the window up through SplashForm instead of capturing this, so it may stay
    // registered after this window is destroyed.
    SetSplashStatusHandler(showOnSplash);
    setFixedSize(450, 250);
    // The splash keeps the desktop's looks while the main window takes its skin behind it.
    setPalette(OwnPalette(QApplication::palette()));

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("SplashImage"));
    const QPixmap picture(QStringLiteral(":/rcdata/SPLASH"));
    image->setPixmap(picture);
    // The offset cuts two pixels off the picture's left and top edges. The labels created after it
    // are later siblings and so lie above it.
    image->setGeometry(-2, -2, picture.width(), picture.height());
    image->setEnabled(false);

    lProd = rightAlignedLabel(this, 438, 102, 430, 32);
    lProd->setObjectName(QStringLiteral("lProd"));
    QFont prodFont(QStringLiteral("Tahoma"));
    prodFont.setPixelSize(25);
    lProd->setFont(prodFont);
    lProd->setStyleSheet(QStringLiteral("color: maroon;"));

    lCompany = rightAlignedLabel(this, 437, 8, 430, 20);
    lCompany->setObjectName(QStringLiteral("lCompany"));
    QFont companyFont(QStringLiteral("Verdana"));
    companyFont.setPixelSize(15);
    lCompany->setFont(companyFont);

    lVersion = rightAlignedLabel(this, 437, 134, 78, 16);
    lVersion->setObjectName(QStringLiteral("lVersion"));

    lText = rightAlignedLabel(this, 437, 228, 231, 16);
    lText->setObjectName(QStringLiteral("lText"));
    lText->setText(QStringLiteral("Program is loading..."));

    // Centres on the area left free by task bars and docks; without a primary screen the position
    // is left to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Must come last, because it writes to labels created above.
    FormCreate();
}

void TSplashForm::FormCreate() {
    lProd->setText(OEMInfo.Product);
    lCompany->setText(OEMInfo.Company);
    lVersion->setText(QStringLiteral("v ") + FileVersionText(QCoreApplication::applicationFilePath()));
}

void TSplashForm::SetStatus(const QString& text) {
    // Handles what is already waiting, such as the window's first paint, before the text changes.
    // Slots and timers can therefore run inside this call, and callers must be ready for that.
    QCoreApplication::processEvents();
    lText->setText(text);
    // A plain update would wait for the event loop, which a busy caller does not return to;
    // repaint draws immediately.
    lText->repaint();
    QCoreApplication::processEvents();
}
