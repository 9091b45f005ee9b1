#pragma once

#include "TImagePicture.h"

#include <QScrollArea>

class QAction;
class QFrame;
class QLabel;
class QSlider;

// A picture control: one picture at its own size, centred, with scroll bars when it is larger
// than the control, and a zoom track bar that floats over the bottom of the picture while the
// mouse is over the control (Ctrl with the mouse wheel moves it too). Its context menu holds
// Copy (the picture to the clipboard) and Save As (announced to the owner, which asks for the
// file and reports failures). It paints no background, so a transparent picture shows the
// colour of the window.
class TPictureView : public QScrollArea {
    Q_OBJECT
public:
    // Zoom range of the track bar, in percent of the picture's own size.
    static constexpr int MinZoom = 10;
    static constexpr int MaxZoom = 500;

    explicit TPictureView(QWidget* parent = nullptr);

    // Shows a copy of picture at 100 %; an empty picture shows nothing.
    void SetPicture(const TImagePicture& picture);
    const TImagePicture& Picture() const { return m_picture; }

    int Zoom() const { return m_zoom; }
    // Clamped to MinZoom .. MaxZoom; the point in the middle of the control stays in place.
    void SetZoom(int percent);

    // Puts the picture on the clipboard; does nothing for an empty picture.
    void CopyToClipboard() const;

    QSlider* ZoomTrackBar() const { return m_zoomTrackBar; }
    QFrame* ZoomPanel() const { return m_zoomPanel; }
    QAction* CopyAction() const { return m_actCopy; }
    QAction* SaveAction() const { return m_actSave; }

Q_SIGNALS:
    void SaveRequested();
    void ZoomChanged(int percent);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateZoomPanel();
    void PlaceZoomPanel();

    TImagePicture m_picture;
    int m_zoom = 100;
    bool m_hovered = false;
    QWidget* m_canvas = nullptr;
    QFrame* m_zoomPanel = nullptr;
    QSlider* m_zoomTrackBar = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QAction* m_actCopy = nullptr;
    QAction* m_actSave = nullptr;
};
