#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class TRibbonButton;

// A group of a ribbon tab: items in columns (a large button fills a column; small items stack three
// to a column), the caption below them and, optionally, a caption button at the caption's end.
// When its tab is too narrow the group collapses into one large button that shows the items in a
// pop-up.
class TRibbonGroup : public QWidget {
    Q_OBJECT

public:
    TRibbonGroup(const QString& name, const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    TRibbonButton* AddLargeButton(QAction* action);
    // Small items stack in the current column, three at most; a fourth starts the next column.
    TRibbonButton* AddSmallButton(QAction* action);
    void AddSmallWidget(QWidget* widget);
    // Ends the current column of small items.
    void EndColumn();
    // A thin line between two columns.
    void AddSeparator();

    // The caption button runs the action; nullptr removes it.
    void SetCaptionButton(QAction* action);
    QToolButton* CaptionButton() const { return m_captionButton; }

    // Collapsed into a single button (see above).
    bool IsCollapsed() const { return m_collapsed; }
    void SetCollapsed(bool collapsed);
    // Width with every item shown, and collapsed.
    int FullWidth() const;
    int CollapsedWidth() const;
    TRibbonButton* CollapsedButton() const { return m_collapsedButton; }
    // While collapsed: shows the items in a pop-up under the collapsed button.
    void ShowPopup();
    // The buttons of the group, in order.
    QList<TRibbonButton*> Buttons() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* SmallColumn();
    int CaptionHeight() const;
    void PlaceCaptionButton();
    void TakeContentBack();
    void resizeEvent(QResizeEvent* event) override;

    QString m_caption;
    QWidget* m_content = nullptr;
    QHBoxLayout* m_columns = nullptr;
    QVBoxLayout* m_smallColumn = nullptr;
    QToolButton* m_captionButton = nullptr;
    QAction* m_collapsedAction = nullptr;
    TRibbonButton* m_collapsedButton = nullptr;
    QPointer<QFrame> m_popup;
    bool m_collapsed = false;
};
