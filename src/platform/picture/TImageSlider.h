#pragma once

#include "TImageCollection.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QToolButton;

// Shows one picture of an image collection at a time, with buttons, the arrow keys and
// horizontal scrolling (a touchpad swipe) to step through them. Stepping moves by one position
// and never wraps around; derived sliders change that through the virtual operations. The
// slider paints no background of its own, so it takes the colour of what lies under it.
class TImageSlider : public QWidget {
    Q_OBJECT
public:
    enum class TFitMode {
        Center,             // at its own size, centred, cut at the edges when larger
        ProportionalStretch // as large as fits, in proportion
    };

    explicit TImageSlider(QWidget* parent = nullptr);

    // The collection shown; not owned. Null (the default) shows nothing.
    void SetImages(TImageCollection* images);
    TImageCollection* Images() const { return m_images; }
    // The position shown; 0 until the slider goes elsewhere. It lies within the collection
    // whenever the collection has entries.
    int ItemIndex() const { return m_itemIndex; }

    TFitMode FitMode() const { return m_fitMode; }
    void SetFitMode(TFitMode mode);

    // Whether a step forward (back) is possible now.
    virtual bool CanGoForward() const;
    virtual bool CanGoBackward() const;
    // Goes to a position directly; a position outside the collection changes nothing.
    virtual void GoToImage(int index);
    // One step forward (back) when the matching test passes; true when the slider moved.
    virtual bool MoveForward();
    virtual bool MoveBackward();

Q_SIGNALS:
    // The position changed, or another collection is shown.
    void Change();
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Shows the navigation buttons whose step is possible now; derived sliders call it when
    // their tests change.
    void UpdateButtons();

private:
    void ImagesChanged();
    void SetIndex(int index);
    void PlaceButtons();
    // The current picture as drawn into target, scaled once per picture and size.
    const QImage& ShownImage(const QImage& image, const QSize& target);

    QPointer<TImageCollection> m_images;
    int m_itemIndex = 0;
    TFitMode m_fitMode = TFitMode::Center;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    bool m_hovered = false;
    int m_wheelDelta = 0;
    QImage m_scaled;
    qint64 m_scaledKey = 0;
};
