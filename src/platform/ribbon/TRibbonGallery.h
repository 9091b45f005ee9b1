#pragma once

#include <QAbstractScrollArea>
#include <QIcon>
#include <QList>
#include <QPointer>

class QAction;

// One picture of a gallery.
struct TRibbonGalleryItem {
    QString Name;
    QString Caption;
    // Shown as tooltip.
    QString Hint;
    QIcon Picture;
    int Tag = 0;
    // An item bound to an action runs it when clicked and is enabled with it.
    QPointer<QAction> Action;
    bool Enabled = true;
};

// Pictures with captions in groups, each group under a caption band; the items of a group flow in
// as many columns as the width takes, the columns stretched to fill it. Scrolls vertically.
// Keyboard: arrows move between items, Enter or Space clicks.
class TRibbonGallery : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum TCaptionPosition { CaptionBelow, CaptionBeside };

    explicit TRibbonGallery(QWidget* parent = nullptr);

    void SetPictureSize(const QSize& size);
    QSize PictureSize() const { return m_pictureSize; }
    void SetCaptionPosition(TCaptionPosition position);
    // Narrowest a column may be.
    void SetMinimumItemWidth(int width);

    int AddGroup(const QString& name, const QString& caption);
    int GroupCount() const { return int(m_groups.size()); }
    QString GroupName(int group) const;
    QString GroupCaption(int group) const;
    void SetGroupCaption(int group, const QString& caption);
    int FindGroup(const QString& name) const;

    int AddItem(int group, const TRibbonGalleryItem& item);
    int ItemCount(int group) const;
    const TRibbonGalleryItem& Item(int group, int item) const;
    void SetItemCaption(int group, int item, const QString& caption);
    bool ItemEnabled(int group, int item) const;
    // Finds an item by name in any group: (group, item), or (-1, -1).
    std::pair<int, int> FindItem(const QString& name) const;

    // Where an item lies in the viewport (before scrolling: content coordinates).
    QRect ItemRect(int group, int item) const;
    // What a click on the item does: runs its action or reports ItemClicked; nothing when disabled.
    void ClickItem(int group, int item);

    QSize sizeHint() const override;

Q_SIGNALS:
    void ItemClicked(int group, int item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct TGroup {
        QString Name;
        QString Caption;
        QList<TRibbonGalleryItem> Items;
        // Laid out: the caption band and each item's cell, in content coordinates (left to right).
        QRect Band;
        QList<QRect> Cells;
    };
    void Relayout();
    QSize CellSize() const;
    int BandHeight() const;
    QRect Visual(const QRect& contentRect) const;
    std::pair<int, int> ItemAt(const QPoint& viewportPos) const;
    void MoveFocus(int dx, int dy);
    void EnsureVisible(int group, int item);

    QList<TGroup> m_groups;
    QSize m_pictureSize{32, 32};
    TCaptionPosition m_captionPosition = CaptionBelow;
    int m_minimumItemWidth = 96;
    int m_contentHeight = 0;
    std::pair<int, int> m_hot{-1, -1};
    std::pair<int, int> m_pressed{-1, -1};
    std::pair<int, int> m_focus{-1, -1};
};
