#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

// The about window: company, product and version in a header coloured like the ribbon, a logo, a
// quotation picked at random and the links to the makers' home page and support. A plain modal
// window with its own OK button; it reads left to right in every language.
class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* owner);

    // The quotations, in their order.
    static const QStringList& Quotes();
    // The quotation shown for the random number r in [0, 1): 3r rounded to the nearest whole
    // number, halves to the even one, so the first and the last come half as often as the others.
    static int QuoteIndex(double r);

    void Localize();

    // Shows the window modally; a test hook, when set, receives it in place of the modal run.
    int ShowModal();
    using TShowModalHook = std::function<void(TAboutForm& form)>;
    static void SetShowModalHook(TShowModalHook hook);
    // Tests choose the random number and the program file whose version is shown; empty functions
    // restore the run time's generator and the running program.
    static void SetRandomSource(std::function<double()> source);
    static void SetProgramFile(QString fileName);

    // Escape and the close box give mrCancel, as in the program's other dialogs.
    void reject() override;

    QWidget* pnlTop = nullptr;
    QLabel* lCompany = nullptr;
    QLabel* lProductName = nullptr;
    QLabel* lVersion = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lVisitHomepage = nullptr;
    QLabel* lTechSupport = nullptr;
    QLabel* lQuote = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void lVisitHomepageClick(QLabel* sender);
};

// The main window's about command.
void ShowAbout(QWidget* owner);
