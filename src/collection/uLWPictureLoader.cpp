#include "uLWPictureLoader.h"

#include "TImagePicture.h"
#include "uLWDataSet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutexLocker>
#include <exception>

namespace {

// A decoded picture on its way to the user-interface thread; the event owns it.
class TDecodedEvent : public QEvent {
public:
    static QEvent::Type EventType() {
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }
    TDecodedEvent(qint64 key, int field, QSize size, quint64 generation, QImage image)
        : QEvent(EventType()), Key(key), Field(field), Size(size), Generation(generation),
          Image(std::move(image)) {}
    qint64 Key;
    int Field;
    QSize Size;
    quint64 Generation;
    QImage Image;
};

// The event sent when a decoding task has ended.
class TWorkerDoneEvent : public QEvent {
public:
    static QEvent::Type EventType() {
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }
    TWorkerDoneEvent() : QEvent(EventType()) {}
};

} // namespace

TLWPictureLoader& TLWPictureLoader::Of(TLWDataSet& dataSet) {
    if (auto* loader = dataSet.findChild<TLWPictureLoader*>(QString(), Qt::FindDirectChildrenOnly))
        return *loader;
    return *new TLWPictureLoader(dataSet);
}

TLWPictureLoader::TLWPictureLoader(TLWDataSet& dataSet) : QObject(&dataSet), m_dataSet(dataSet) {
    // Decoding a thumbnail takes a few milliseconds; a handful of threads keep a screenful fast
    // without taking the machine from the rest of the program.
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
    m_generation = Cache().Generation();
}

TLWPictureLoader::~TLWPictureLoader() {
    {
        const QMutexLocker locker(&m_lock);
        m_stopping = true;
        m_jobs.clear();
    }
    m_pool.waitForDone();
}

int TLWPictureLoader::Waiting() const {
    const QMutexLocker locker(&m_lock);
    return int(m_jobs.size());
}

TLWPictureCache& TLWPictureLoader::Cache() const {
    return m_dataSet.PictureCache();
}

void TLWPictureLoader::CheckGeneration() {
    // Rows were changed or read anew: what was found to be no picture may be one now.
    if (Cache().Generation() != m_generation) {
        m_generation = Cache().Generation();
        m_failed.clear();
    }
}

QImage TLWPictureLoader::Picture(int row, int field, QSize size) {
    if (row < 0 || row >= m_dataSet.RecordCount() || field < 0 || field >= m_dataSet.FieldCount() ||
        size.width() <= 0 || size.height() <= 0)
        return QImage();
    CheckGeneration();
    const qint64 key = m_dataSet.KeyOf(row);
    if (std::optional<QImage> image = Cache().FindImage(field, key, size))
        return *image;
    const TRequest request{key, field, size.width(), size.height()};
    if (m_pending.contains(request) || m_failed.contains(request))
        return QImage();
    QByteArray bytes;
    try {
        bytes = m_dataSet.Value(row, field).toByteArray();
    } catch (const std::exception&) {
        // A picture that cannot be read shows as none; the view would otherwise fail on every paint.
        m_failed.insert(request);
        return QImage();
    }
    if (bytes.isEmpty())
        return QImage();
    m_pending.insert(request);
    bool startWorker = false;
    {
        const QMutexLocker locker(&m_lock);
        m_jobs.push_back(TJob{key, field, size, bytes, m_generation});
        if (m_jobs.size() > size_t(MaxWaiting)) {
            const TJob& oldest = m_jobs.front();
            m_pending.remove(TRequest{oldest.Key, oldest.Field, oldest.Size.width(), oldest.Size.height()});
            m_jobs.pop_front();
        }
        startWorker = m_workers < m_pool.maxThreadCount();
    }
    if (startWorker) {
        ++m_workers;
        m_pool.start([this] { Work(); });
    }
    return QImage();
}

void TLWPictureLoader::Work() {
    for (;;) {
        TJob job;
        {
            const QMutexLocker locker(&m_lock);
            if (m_stopping || m_jobs.empty())
                break;
            // The newest request first: it is what the view shows now.
            job = std::move(m_jobs.back());
            m_jobs.pop_back();
        }
        QImage image = Decode(job.Bytes, job.Size);
        QCoreApplication::postEvent(
            this, new TDecodedEvent(job.Key, job.Field, job.Size, job.Generation, std::move(image)));
    }
    QCoreApplication::postEvent(this, new TWorkerDoneEvent());
}

void TLWPictureLoader::customEvent(QEvent* event) {
    if (event->type() == TWorkerDoneEvent::EventType()) {
        --m_workers;
        // A request may have come in while the task was leaving.
        bool more = false;
        {
            const QMutexLocker locker(&m_lock);
            more = !m_jobs.empty() && !m_stopping && m_workers < m_pool.maxThreadCount();
        }
        if (more) {
            ++m_workers;
            m_pool.start([this] { Work(); });
        }
        return;
    }
    if (event->type() != TDecodedEvent::EventType())
        return QObject::customEvent(event);
    auto* decoded = static_cast<TDecodedEvent*>(event);
    const TRequest request{decoded->Key, decoded->Field, decoded->Size.width(), decoded->Size.height()};
    m_pending.remove(request);
    CheckGeneration();
    if (decoded->Generation == m_generation) {
        if (decoded->Image.isNull())
            m_failed.insert(request);
        else
            Cache().InsertImage(decoded->Field, decoded->Key, decoded->Size, decoded->Image);
    }
    // Also for a picture decoded from bytes that have changed since: the view asks again.
    Q_EMIT PictureReady(decoded->Key, decoded->Field);
}

QSize TLWPictureLoader::FittedSize(QSize pictureSize, QSize box) {
    if (pictureSize.isEmpty() || box.isEmpty())
        return QSize();
    QSize fitted = pictureSize.scaled(box, Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

QImage TLWPictureLoader::Decode(const QByteArray& bytes, QSize box) {
    // The same bounds as every picture the program loads, read at the size shown where the format
    // allows it.
    QImage image = TImagePicture::DecodeFitted(bytes, [box](QSize size) { return FittedSize(size, box); });
    if (image.isNull())
        return QImage();
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32
               ? image
               : image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                               : QImage::Format_RGB32);
}
