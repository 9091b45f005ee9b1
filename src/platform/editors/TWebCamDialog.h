#pragma once

#include <QDialog>
#include <QImage>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoWidget;

// Takes one photo from the system's default web camera: the camera's picture is shown live and
// Capture takes it. Made only when a camera is there.
class TWebCamDialog : public QDialog {
    Q_OBJECT

public:
    explicit TWebCamDialog(QWidget* parent = nullptr);
    ~TWebCamDialog() override;

    const QImage& Photo() const noexcept { return m_photo; }

    // Whether the system has a video input.
    static bool CameraAvailable();
    // Shows the dialog and gives the photo taken. False when there is no camera (problem says
    // so), when the camera fails (problem names the error) or when the user cancels (problem
    // empty).
    static bool Capture(QWidget* parent, QImage& photo, QString& problem);
    // The bytes a photo is kept as (JPEG).
    static QByteArray EncodePhoto(const QImage& photo);

private:
    QCamera* m_camera;
    QImageCapture* m_capture;
    QMediaCaptureSession* m_session;
    QVideoWidget* m_view;
    QImage m_photo;
    QString m_error;
};
