/*
 * Builds the about window at fixed pixel positions, fills it and runs it modally. The constructor
 * makes the widgets and ends in FormCreate, which picks the quotation, takes the header colours,
 * sets the texts and calls Localize. The static random source and program file are read during
 * construction, so they must be set before a window is made; the modal hook is read later, in
 * ShowModal. Clicks on the two links come through eventFilter, which hands the clicked label on so
 * that its tooltip can be opened.
 */
#include "frmAbout.h"

#include "ModalResults.h"
#include "dmStyles.h"
#include "uDefaults.h"
#include "uFileUtils.h"
#include "uModalHook.h"
#include "uZTStrings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {

// The reference lets the setter and ShowModal share one object, built at the first call whatever
// the order of static initialisation.
TAboutForm::TShowModalHook& showModalHook() {
    static TAboutForm::TShowModalHook hook;
    return hook;
}

// While this is empty, FormCreate draws from Qt's global generator.
std::function<double()>& randomSource() {
    static std::function<double()> source;
    return source;
}

// An empty name stands for the running program's own file.
QString& programFile() {
    static QString fileName;
    return fileName;
}

// Pixel heights, as the window's fonts are drawn whatever the screen density.
QFont fontOfHeight(QFont font, int pixels, bool bold = false) {
    // The font is a copy, so the caller's stays as it was; the pixel size replaces a point size.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Sets the position only. The size follows later from the text, the pixmap or a fixed size, and
// the parent owns the label.
QLabel* newLabel(QWidget* parent, const char* name, int x, int y) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    return label;
}

} // namespace

const QStringList& TAboutForm::Quotes() {
    // QuoteIndex is tied to these four entries: another quotation also needs a larger factor and
    // upper bound there, or it is never picked.
    static const QStringList quotes{
        QStringLiteral("\"Gold is money. Everything else is credit.\" - J. P. Morgan"),
        QStringLiteral("\"Price is what you pay. Value is what you get.\" - Warren Buffett"),
        QStringLiteral("\"All that glisters is not gold.\" - William Shakespeare"),
        QStringLiteral("\"It is better to have a permanent income than to be fascinating.\" - Oscar Wilde"),
    };
    return quotes;
}

// With the default rounding, 0.1 gives 0.3 and so 0, 0.5 gives 1.5 and so 2, and 0.9 gives 2.7 and
// so 3. The clamp keeps the index valid for Quotes().at.
int TAboutForm::QuoteIndex(double r) {
    // The current rounding mode rounds halves to the even neighbour; r outside [0, 1) still
    // names a quotation.
    return std::clamp(int(std::nearbyint(3.0 * r)), 0, 3);
}

// The hook stays set for later windows until it is replaced; an empty one brings exec back.
void TAboutForm::SetShowModalHook(TShowModalHook hook) {
    showModalHook() = std::move(hook);
}

void TAboutForm::SetRandomSource(std::function<double()> source) {
    randomSource() = std::move(source);
}

void TAboutForm::SetProgramFile(QString fileName) {
    programFile() = std::move(fileName);
}

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(615, 302);
    setSizeGripEnabled(false);
    setLayoutDirection(Qt::LeftToRight);
    QFont formFont(QStringLiteral("Tahoma"));
    // The child widgets inherit this font, and the link and header fonts are derived from it.
    setFont(fontOfHeight(formFont, 11));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setGeometry(0, 0, 615, 89);
    // A child widget does not paint its own Window colour without this, and the white dialog would
    // show through.
    pnlTop->setAutoFillBackground(true);
    QPalette top = pnlTop->palette();
    // These colours hold when no style is loaded or the style lacks one of them; FormCreate
    // replaces the others.
    top.setColor(QPalette::Window, QColor(0, 0, 128));
    top.setColor(QPalette::WindowText, Qt::white);
    pnlTop->setPalette(top);

    lCompany = newLabel(pnlTop, "lCompany", 7, 6);
    lProductName = newLabel(pnlTop, "lProductName", 274, 23);
    lVersion = newLabel(pnlTop, "lVersion", 274, 62);
    lVersion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    imgLogo = newLabel(this, "imgLogo", 5, 35);
    imgLogo->setAttribute(Qt::WA_TranslucentBackground);
    imgLogo->setContextMenuPolicy(Qt::NoContextMenu);
    const QPixmap logo(QStringLiteral(":/rcdata/ABOUT_LOGO"));
    imgLogo->setPixmap(logo);
    // A pixmap that fails to load has size 0 x 0, which leaves the label without any area.
    imgLogo->resize(logo.size());

    QFont linkFont = font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    // Going through the members' addresses lets one loop both assign the two labels and tell them
    // apart. A plain label has no clicked signal, hence the event filter.
    for (QLabel** link : {&lVisitHomepage, &lTechSupport}) {
        const bool home = link == &lVisitHomepage;
        *link = newLabel(this, home ? "lVisitHomepage" : "lTechSupport", 274, home ? 95 : 118);
        (*link)->setCursor(Qt::PointingHandCursor);
        (*link)->setFont(linkFont);
        QPalette linkPalette = (*link)->palette();
        linkPalette.setColor(QPalette::WindowText, Qt::blue);
        (*link)->setPalette(linkPalette);
        (*link)->installEventFilter(this);
    }

    lQuote = newLabel(this, "lQuote", 271, 176);
    lQuote->setFixedSize(336, 49);
    lQuote->setWordWrap(true);
    lQuote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(532, 270, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });

    // Made on top of the logo, which may reach under them.
    for (QWidget* w : {static_cast<QWidget*>(lVisitHomepage), static_cast<QWidget*>(lTechSupport),
                       static_cast<QWidget*>(lQuote), static_cast<QWidget*>(btnOK)})
        w->raise();

    // Must stay last: it uses the header, quotation, link and button widgets made above.
    FormCreate();
}

void TAboutForm::FormCreate() {
    const std::function<double()>& source = randomSource();
    // Drawn once per window, so the quotation stays the same while the window is open.
    const double r = source ? source() : QRandomGenerator::global()->generateDouble();
    lQuote->setText(Quotes().at(QuoteIndex(r)));

    if (DM_Styles) {
        const TLWStyle* style = DM_Styles->StyleRibbonBackground;
        QPalette top = pnlTop->palette();
        // Each colour is taken on its own: a style with a background but no text colour keeps the
        // white text.
        if (style->HasColor())
            top.setColor(QPalette::Window, style->Color());
        if (style->HasTextColor())
            top.setColor(QPalette::WindowText, style->TextColor());
        pnlTop->setPalette(top);
    }

    // The fonts are set before the labels are measured below; the other way round, the widths
    // would be those of the smaller font.
    lCompany->setFont(fontOfHeight(font(), 21));
    lProductName->setFont(fontOfHeight(font(), 24, true));

    lCompany->setText(OEMInfo.Company);
    lProductName->setText(OEMInfo.Product);
    const QString program = programFile().isEmpty() ? QCoreApplication::applicationFilePath() : programFile();
    lVersion->setText(QStringLiteral("v ") + FileVersionText(program));
    for (QLabel* label : {lCompany, lProductName, lVersion}) {
        // Within the header, whatever the length of the text.
        label->adjustSize();
        // The limit leaves 8 pixels free at the right: the product name at x 274 gets at most 615
        // - 274 - 8 = 333 pixels, and longer text is cut off.
        label->resize(std::min(label->width(), pnlTop->width() - label->x() - 8), label->height());
    }

    // The tooltip is also what a click opens, so a friendlier text here would break the link.
    lVisitHomepage->setToolTip(OEMInfo.HomepageLink);
    lTechSupport->setToolTip(OEMInfo.SupportLink);

    Localize();
}

// Sets only the texts that depend on the language, and may run again: the links are resized to
// their new captions.
void TAboutForm::Localize() {
    setWindowTitle(LangText(QStringLiteral("cSAbout")));
    btnOK->setText(LangText(QStringLiteral("cSbtnOK")));
    lVisitHomepage->setText(LangText(QStringLiteral("cSVisitHomepage")));
    lTechSupport->setText(LangText(QStringLiteral("cSTechSupport")));
    for (QLabel* link : {lVisitHomepage, lTechSupport})
        link->adjustSize();
    // Left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast to QMouseEvent holds only for a mouse event.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        (watched == lVisitHomepage || watched == lTechSupport)) {
        lVisitHomepageClick(static_cast<QLabel*>(watched));
        // Ends the event here, so the label does not handle the release as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::lVisitHomepageClick(QLabel* sender) {
    // The hint is the address; ShellOpen refuses what it cannot open, an empty one included.
    ShellOpen(sender->toolTip());
}

int TAboutForm::ShowModal() {
    // A copy, so the hook being run stays alive even if it sets another one.
    const TShowModalHook hook = showModalHook();
    if (!hook)
        return exec();
    return RunInPlaceOfModal(*this, [this, &hook] { hook(*this); });
}

void TAboutForm::reject() {
    done(mrCancel);
}

void ShowAbout(QWidget* owner) {
    // A new window each time, so each call draws a quotation afresh; it is destroyed on return and
    // its modal result dropped.
    TAboutForm form(owner);
    form.ShowModal();
}
