#pragma once

#include "TImagePicture.h"
#include "uDownloadTarget.h"

#include <QEvent>
#include <QStringList>
#include <memory>

// One result message of a download worker: a copy of the result for one target. The event owns
// the copy and the target, so whatever the receiver does not take is freed with the event, also
// when the window is gone before it arrives.
class TDownloadResultEvent : public QEvent {
public:
    TDownloadResultEvent(int message, std::unique_ptr<QStringList> lines, TDownloadTarget target)
        : QEvent(QEvent::Type(message)), m_lines(std::move(lines)), m_target(std::move(target)) {}
    TDownloadResultEvent(int message, std::unique_ptr<TImagePicture> picture, TDownloadTarget target)
        : QEvent(QEvent::Type(message)), m_picture(std::move(picture)), m_target(std::move(target)) {}

    // The copy of a text worker's lines, the receiver's from now on; nullptr for a picture.
    std::unique_ptr<QStringList> TakeLines() { return std::move(m_lines); }
    // The copy of a picture worker's picture, the receiver's from now on; nullptr for lines.
    std::unique_ptr<TImagePicture> TakePicture() { return std::move(m_picture); }
    const TDownloadTarget& Target() const { return m_target; }
    // The target, the receiver's from now on.
    TDownloadTarget TakeTarget() { return std::move(m_target); }

private:
    std::unique_ptr<QStringList> m_lines;
    std::unique_ptr<TImagePicture> m_picture;
    TDownloadTarget m_target;
};
