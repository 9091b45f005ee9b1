/*
 * Keeps a picture as file bytes beside its decoded form and draws it on a child surface whose
 * events pass through eventFilter. Pasting, loading and the camera all end in TakeBytes, which
 * decodes before it touches the value and then reports the change; SetEditValue stores without
 * reporting. m_bytes, m_null and m_picture must change together: m_null marks Null, and m_picture
 * is empty while m_bytes holds data that does not decode. Saving writes the original bytes without
 * encoding them again.
 */
#include "TPictureEdit.h"

#include "TPictureItem.h"
#include "TWebCamDialog.h"
#include "uContrast.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>

namespace {

// The picture formats a clipboard may carry as file bytes, so that a copied picture keeps its
// own format when it is pasted.
const char* const ClipboardFormats[] = {"image/png", "image/jpeg", "image/gif", "image/bmp", "image/tiff"};

// Failure gives an empty array, which TakeBytes refuses just as it does bytes that do not decode.
QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}

} // namespace

TPictureEdit::TPictureEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_surface(new QWidget(this)) {
    m_surface->setFocusPolicy(Qt::StrongFocus);
    m_surface->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_surface->setMinimumSize(16, 16);
    m_surface->installEventFilter(this);
    SetControl(m_surface);
    // Applied last because ApplyItem needs m_surface; a call from the base constructor could not
    // reach this override.
    ApplyItem();
}

// The cast is unchecked: the item must be a TPictureItem, as it is when TPictureItem::CreateEditor
// makes the editor.
const TPictureItem& TPictureEdit::PictureItem() const {
    return static_cast<const TPictureItem&>(*Item());
}

void TPictureEdit::ApplyItem() {
    m_surface->setAttribute(Qt::WA_TranslucentBackground, PictureItem().Transparent());
    m_surface->setAutoFillBackground(!PictureItem().Transparent());
    m_surface->update();
}

// From the first call on, this choice replaces the item's ShowFocusRect, whether it is on or off.
void TPictureEdit::SetFocusFrame(bool on) {
    m_focusFrame = on;
    m_surface->update();
}

QVariant TPictureEdit::EditValue() const {
    return m_null ? QVariant() : QVariant(m_bytes);
}

void TPictureEdit::SetEditValue(const QVariant& value) {
    m_bytes = IsNullValue(value) ? QByteArray() : value.toByteArray();
    m_null = IsNullValue(value);
    // A stored value that is no picture shows as empty; it stays the value until changed.
    if (m_bytes.isEmpty() || !m_picture.LoadFromData(m_bytes))
        m_picture.Clear();
    m_surface->update();
}

bool TPictureEdit::TakeBytes(const QByteArray& bytes, bool report) {
    // Decoding goes into a local picture, so a failure leaves the value and the picture shown as
    // they were.
    TImagePicture picture;
    if (bytes.isEmpty() || !picture.LoadFromData(bytes)) {
        if (report)
            Tell(tr("The file is not a picture of a known format.", "cSImgEditNotAPicture"));
        return false;
    }
    m_picture = picture;
    m_bytes = bytes;
    m_null = false;
    m_surface->update();
    // Reported last, so that whoever reads EditValue or Picture in response gets the new state.
    Changed();
    return true;
}

void TPictureEdit::Tell(const QString& text) const {
    if (const TPictureItem::TMessage& message = PictureItem().OnMessage())
        message(text);
}

void TPictureEdit::CopyToClipboard() const {
    if (m_picture.Empty())
        return;
    auto* data = new QMimeData;
    data->setImageData(m_picture.Image());
    const QByteArray format = m_picture.Format();
    // The slash makes the whole subtype match: the format jpeg finds image/jpeg, and the original
    // bytes go along under that type. A format outside the list, such as webp, travels only as the
    // decoded image.
    for (const char* mime : ClipboardFormats)
        if (QByteArray(mime).endsWith("/" + format))
            data->setData(QString::fromLatin1(mime), m_bytes);
    QApplication::clipboard()->setMimeData(data);
}

void TPictureEdit::CutToClipboard() {
    // ClearPicture tests for read-only too, but without the test here the picture would still be
    // copied.
    if (PictureItem().ReadOnly() || m_picture.Empty())
        return;
    CopyToClipboard();
    ClearPicture();
}

void TPictureEdit::PasteFromClipboard() {
    if (PictureItem().ReadOnly())
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    for (const char* mime : ClipboardFormats) {
        const QString type = QString::fromLatin1(mime);
        // A failure stays silent because a later format or the plain image may still work; the
        // last attempt below does report.
        if (data->hasFormat(type) && TakeBytes(data->data(type), false))
            return;
    }
    // A picture without file bytes (from another program) is kept as PNG.
    if (data->hasImage())
        TakeBytes(encodePng(qvariant_cast<QImage>(data->imageData())), true);
}

void TPictureEdit::ClearPicture() {
    // The test is on m_null and not on m_picture, so bytes that do not decode can be cleared too,
    // while clearing Null reports no change.
    if (PictureItem().ReadOnly() || m_null)
        return;
    m_bytes.clear();
    m_null = true;
    m_picture.Clear();
    m_surface->update();
    Changed();
}

bool TPictureEdit::LoadFromFile(const QString& fileName) {
    if (PictureItem().ReadOnly())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Tell(tr("The file cannot be read: %1", "cSImgEditCannotReadFmt").arg(file.errorString()));
        return false;
    }
    // A file of exactly 67108864 bytes still passes. The read below has the same cap, so a file
    // that grows after this test cannot bring in more.
    if (file.size() > PictureEditMaxFileSize) {
        Tell(tr("The file is too large to be a picture.", "cSImgEditTooLarge"));
        return false;
    }
    return TakeBytes(file.read(PictureEditMaxFileSize), true);
}

bool TPictureEdit::SaveToFile(const QString& fileName) const {
    if (m_null || m_bytes.isEmpty())
        return false;
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file that replaces the target only on commit, so a failed or
    // short write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.commit()) {
        Tell(tr("The file cannot be written: %1", "cSImgEditCannotWriteFmt").arg(file.errorString()));
        return false;
    }
    return true;
}

bool TPictureEdit::CaptureFromCamera() {
    if (PictureItem().ReadOnly())
        return false;
    QImage photo;
    QString problem;
    if (!TWebCamDialog::Capture(this, photo, problem)) {
        // An empty problem means that the user cancelled, which needs no message.
        if (!problem.isEmpty())
            Tell(problem);
        return false;
    }
    return TakeBytes(TWebCamDialog::EncodePhoto(photo), true);
}

void TPictureEdit::CustomClick() {
    if (const TPictureItem::TCustomClick& handler = PictureItem().OnCustomClick())
        handler(*this);
}

// Commands are enabled by the state at this moment, so a menu is built for each popup and not
// kept. The caller disposes of it; as a child of the editor it goes with the editor at the latest.
// Null means that the item offers no commands.
QMenu* TPictureEdit::CreateContextMenu() {
    const TPictureItem& item = PictureItem();
    const unsigned items = item.MenuItems();
    if (items == 0)
        return nullptr;
    auto* menu = new QMenu(this);
    // Bytes that do not decode count as no picture here, so Cut, Copy, Delete and Save are
    // disabled for them.
    const bool has = !m_picture.Empty();
    const bool writable = !item.ReadOnly();
    const auto add = [&](unsigned which, const char* icon, const QString& text, bool enabled, auto slot) {
        if (!(items & which))
            return;
        QAction* action = menu->addAction(QIcon::fromTheme(QLatin1String(icon)), text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    add(TPictureItem::miCut, "edit-cut", tr("Cu&t", "cSImgEditCut"), has && writable,
        [this] { CutToClipboard(); });
    add(TPictureItem::miCopy, "edit-copy", tr("&Copy", "cSImgEditCopy"), has, [this] { CopyToClipboard(); });
    add(TPictureItem::miPaste, "edit-paste", tr("&Paste", "cSImgEditPaste"),
        writable && clip && clip->hasImage(), [this] { PasteFromClipboard(); });
    add(TPictureItem::miDelete, "edit-delete", tr("&Delete", "cSImgEditDelete"), has && writable,
        [this] { ClearPicture(); });
    if (items & (TPictureItem::miLoad | TPictureItem::miWebCam | TPictureItem::miSave))
        menu->addSeparator();
    add(TPictureItem::miLoad, "document-open", tr("&Load...", "cSImgEditLoad"), writable, [this] {
        const QString name = QFileDialog::getOpenFileName(
            this, QString(), QString(),
            tr("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.ico *.webp);;All files (*)",
               "cSImgEditLoadFilter"));
        if (!name.isEmpty())
            LoadFromFile(name);
    });
    add(TPictureItem::miWebCam, "camera-photo", tr("&Web camera...", "cSImgEditWebCam"), writable,
        [this] { CaptureFromCamera(); });
    add(TPictureItem::miSave, "document-save-as", tr("&Save as...", "cSImgEditSaveAs"), has, [this] {
        // The suffix serves the filter and also completes a name typed without one: a JPEG saved
        // as photo becomes photo.jpg.
        const QString suffix = QString::fromLatin1(m_picture.Format() == "jpeg" ? "jpg" : m_picture.Format());
        const QString name = QFileDialog::getSaveFileName(
            this, QString(), QString(),
            tr("Picture (*.%1);;All files (*)", "cSImgEditSaveFilterFmt").arg(suffix));
        if (!name.isEmpty())
            SaveToFile(QFileInfo(name).suffix().isEmpty() ? name + QLatin1Char('.') + suffix : name);
    });
    if ((items & TPictureItem::miCustom) && !item.CustomCaption().isEmpty()) {
        menu->addSeparator();
        QAction* action = menu->addAction(item.CustomGlyph(), item.CustomCaption());
        action->setEnabled(has);
        connect(action, &QAction::triggered, this, [this] { CustomClick(); });
    }
    return menu;
}

void TPictureEdit::Paint(QWidget* surface) {
    QPainter painter(surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = surface->rect().adjusted(1, 1, -1, -1);
    if (m_picture.Empty()) {
        const QString caption = PictureItem().EmptyCaption();
        if (!caption.isEmpty()) {
            // A hint is quieter than text yet reads on whatever surface the theme gives.
            const QPalette& palette = surface->palette();
            painter.setPen(SubduedText(palette.color(surface->foregroundRole()),
                                       palette.color(surface->backgroundRole()), 4.5));
            painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
        }
    } else {
        const QImage& image = m_picture.Image();
        QSize shown = image.size();
        // Scaling also enlarges small pictures. In an area of 100 by 100, a picture of 200 by 100
        // becomes 100 by 50 and starts 25 pixels below the area's top. Without scaling the picture
        // keeps its size, and what exceeds the surface is cut off.
        if (PictureItem().Proportional())
            shown.scale(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.left() + (area.width() - shown.width()) / 2,
                           area.top() + (area.height() - shown.height()) / 2, shown.width(), shown.height());
        painter.drawImage(target, image);
    }
    if (m_focusFrame.value_or(PictureItem().ShowFocusRect()) && surface->hasFocus()) {
        // Solid and two pixels wide: a dotted hairline is lost on a coloured window.
        painter.setPen(QPen(surface->palette().color(QPalette::Highlight), 2));
        painter.drawRect(surface->rect().adjusted(1, 1, -1, -1));
    }
}

bool TPictureEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_surface) {
        if (event->type() == QEvent::Paint) {
            Paint(m_surface);
            // Returning true keeps the surface's own paint handling from running after this one.
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            if (QMenu* menu = CreateContextMenu()) {
                menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
                menu->deleteLater();
            }
            // Consumed even when there is no menu, so the event does not travel on to a parent
            // widget.
            return true;
        }
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            m_surface->update();
    }
    return TCustomEdit::eventFilter(watched, event);
}
