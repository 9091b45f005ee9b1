/*
 * Shows the default camera's live picture in a modal dialog and hands back one still image.
 * Capture runs the dialog; a click on the button only asks for a picture, and the dialog is
 * accepted later, when the image arrives in m_photo. An error from the camera or the capture is
 * kept in m_error and rejects the dialog, which lets Capture tell a failure from a cancel.
 */
#include "TWebCamDialog.h"

#include <QBuffer>
#include <QCamera>
#include <QDialogButtonBox>
#include <QImageCapture>
#include <QImageWriter>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

TWebCamDialog::TWebCamDialog(QWidget* parent)
    : QDialog(parent), m_camera(new QCamera(QMediaDevices::defaultVideoInput(), this)),
      m_capture(new QImageCapture(this)), m_session(new QMediaCaptureSession(this)),
      m_view(new QVideoWidget(this)) {
    setWindowTitle(tr("Web camera", "cSWebCamCaption"));
    m_view->setMinimumSize(480, 360);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_capture);
    m_session->setVideoOutput(m_view);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel", "cSbtnCancel"));
    QPushButton* take = buttons->addButton(tr("&Capture", "cSWebCamCapture"), QDialogButtonBox::AcceptRole);
    take->setDefault(true);
    // Stays disabled until the capture object says it is ready, and again whenever it stops being
    // ready.
    take->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);

    connect(m_capture, &QImageCapture::readyForCaptureChanged, take, &QPushButton::setEnabled);
    // The box's accepted signal is left unconnected: closing on the click would end the dialog
    // before there is an image.
    connect(take, &QPushButton::clicked, m_capture, [this] { m_capture->capture(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage& image) {
        m_photo = image;
        accept();
    });
    // The text is stored before reject, because Capture reads m_error once exec has returned.
    const auto fail = [this](const QString& text) {
        m_error = text;
        reject();
    };
    connect(m_capture, &QImageCapture::errorOccurred, this,
            [fail](int, QImageCapture::Error, const QString& text) { fail(text); });
    connect(m_camera, &QCamera::errorOccurred, this,
            [fail](QCamera::Error, const QString& text) { fail(text); });
    // Started after the connections are made, so that the first readiness change or error has a
    // receiver.
    m_camera->start();
}

TWebCamDialog::~TWebCamDialog() = default;

bool TWebCamDialog::CameraAvailable() {
    return !QMediaDevices::videoInputs().isEmpty();
}

bool TWebCamDialog::Capture(QWidget* parent, QImage& photo, QString& problem) {
    problem.clear();
    if (!CameraAvailable()) {
        problem = tr("No web camera was found.", "cSWebCamNotFound");
        return false;
    }
    TWebCamDialog dialog(parent);
    // An accepted dialog with a null image counts as not taken; photo is written only on success.
    const bool taken = dialog.exec() == QDialog::Accepted && !dialog.m_photo.isNull();
    if (!taken) {
        if (!dialog.m_error.isEmpty())
            problem = tr("The web camera failed: %1", "cSWebCamFailedFmt").arg(dialog.m_error);
        return false;
    }
    photo = dialog.m_photo;
    return true;
}

QByteArray TWebCamDialog::EncodePhoto(const QImage& photo) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    // JPEG has no alpha channel, so the image is brought to an opaque format first; a failed write
    // gives an empty array.
    return writer.write(photo.convertToFormat(QImage::Format_RGB32)) ? bytes : QByteArray();
}
