#pragma once

#include <QAbstractButton>

// An entry of the backstage view's navigation: a tab (checkable; the checked one's page is shown),
// a command button, or the back button (an arrow in a circle) that closes the view.
class TRibbonBackstageNavButton : public QAbstractButton {
    Q_OBJECT

public:
    enum TKind { Tab, Command, Back };

    TRibbonBackstageNavButton(TKind kind, const QString& caption, QWidget* parent = nullptr);

    TKind Kind() const { return m_kind; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TKind m_kind;
};
