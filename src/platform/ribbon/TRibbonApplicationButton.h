#pragma once

#include <QAbstractButton>

// The button at the start of the ribbon's tab row that opens the backstage view, in the accent
// colour of the ribbon.
class TRibbonApplicationButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TRibbonApplicationButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
