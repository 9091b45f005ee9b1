#pragma once

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <deque>

class TLWDataSet;
class TLWPictureCache;

// Decodes the pictures of a data set's rows for painting, scaled to fit the size a view asks for,
// into the data set's picture cache, on a few threads of its own. One loader serves every view
// and the details pane of a data set (Of). A view asks only for what it paints; what it asks for
// last is decoded first, and a request that waits too long behind newer ones is dropped (the
// view asks again when it paints the cell again).
//
// The picture's bytes are read on the user-interface thread (the data set's connection is used
// there only); the threads only decode. A decoded picture becomes a cache entry on the
// user-interface thread, and PictureReady tells the views. A picture that cannot be decoded
// (or is larger than a picture may be) is remembered as such and not decoded again until its
// row changes.
class TLWPictureLoader : public QObject {
    Q_OBJECT

public:
    // The loader of the data set, made on first use; it lives as long as the data set.
    static TLWPictureLoader& Of(TLWDataSet& dataSet);

    explicit TLWPictureLoader(TLWDataSet& dataSet);
    // Drops the waiting requests and waits for the decodes under way (each is short).
    ~TLWPictureLoader() override;

    // The picture of field in the shown row, fitted into size, when it is at hand. Otherwise a
    // null image: the picture is then decoded (once) and PictureReady follows. Null or empty
    // bytes give a null image and nothing else.
    QImage Picture(int row, int field, QSize size);

    // How many requests wait, are being decoded or have been decoded but not yet taken.
    int Pending() const noexcept { return int(m_pending.size()); }
    // How many requests wait for a thread.
    int Waiting() const;
    // The most requests that wait at once; older ones are dropped first.
    static constexpr int MaxWaiting = 512;

    // The size of a picture of pictureSize fitted into box, proportions kept (at least 1 x 1).
    static QSize FittedSize(QSize pictureSize, QSize box);
    // Decodes bytes fitted into box; a null image when they are no picture or the picture lies
    // beyond the picture class's bounds (TImagePicture::MaxPixels, AllocationLimitMB).
    static QImage Decode(const QByteArray& bytes, QSize box);

Q_SIGNALS:
    // The picture of the row with the key can be painted (or was found to be no picture).
    void PictureReady(qint64 key, int field);

protected:
    void customEvent(QEvent* event) override;

private:
    struct TJob {
        qint64 Key;
        int Field;
        QSize Size;
        QByteArray Bytes;
        quint64 Generation;
    };
    struct TRequest {
        qint64 Key;
        int Field;
        int Width;
        int Height;
        bool operator==(const TRequest&) const = default;
    };
    friend size_t qHash(const TRequest& r, size_t seed) noexcept {
        return qHashMulti(seed, r.Key, r.Field, r.Width, r.Height);
    }

    void Work();
    TLWPictureCache& Cache() const;
    void CheckGeneration();

    TLWDataSet& m_dataSet;
    QThreadPool m_pool;
    mutable QMutex m_lock; // guards m_jobs and m_stopping, shared with the decoding threads
    std::deque<TJob> m_jobs;
    bool m_stopping = false;
    int m_workers = 0; // decoding tasks started and not ended (user-interface thread)
    QSet<TRequest> m_pending;
    QSet<TRequest> m_failed;
    quint64 m_generation = 0;
};
