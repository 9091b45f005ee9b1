/*
 * Shows one record of an item model as a scrolling list of header and value rows that fold under
 * categories. FindColumns turns the rows' field names into model columns, Relayout places the
 * shown rows in m_placed, and painting, hit testing and RowRect read their positions from there. A
 * change to the model, the rows, the font or the size leads back to Relayout, after FindColumns
 * where columns may differ. Inside BeginUpdate and EndUpdate, Relayout only marks the grid dirty,
 * and the outermost EndUpdate does the work once.
 */
#include "TVerticalGrid.h"

#include "TGridEditorCell.h"

#include "TGridRoles.h"
#include "uWrappedText.h"

#include <QAbstractItemModel>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr int CellMargin = 4;
constexpr int ChildIndent = 14;

} // namespace

TVerticalGrid::TVerticalGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    // Values wrap or are elided to the viewport's width, so there is nothing to scroll to
    // sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    // paintEvent fills only headers, indents and categories. The background behind the values
    // comes from this automatic fill.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

TVerticalGrid::~TVerticalGrid() = default;

void TVerticalGrid::SetModel(QAbstractItemModel* model) {
    // The old model may live on, and its signals would otherwise keep laying out this grid for
    // data it no longer shows.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // The persistent index belongs to the old model, so the grid shows no record until SetRecord
    // is called again, even when the same model is set twice.
    m_record = QPersistentModelIndex();
    if (model) {
        const auto relayout = [this] { Relayout(); };
        // A change of header or columns can move a field to another column. The lookup has to run
        // before the layout, because row heights depend on the text read through m_columns.
        const auto columns = [this] {
            FindColumns();
            Relayout();
        };
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                    // Only the shown record matters: with record 5, a change to rows 0 to 4 costs
                    // nothing here. The changed columns are not compared with the rows.
                    if (!m_record.isValid() || m_record.row() < topLeft.row() ||
                        m_record.row() > bottomRight.row())
                        return;
                    if (roles.size() == 1 && roles.first() == TGridRole::Picture) {
                        viewport()->update(); // a picture decoded: same sizes, new paint
                        return;
                    }
                    Relayout();
                });
        // A reset also invalidates the persistent index, so the grid shows empty values afterwards
        // until a record is set again.
        connect(model, &QAbstractItemModel::modelReset, this, columns);
        connect(model, &QAbstractItemModel::headerDataChanged, this, columns);
        connect(model, &QAbstractItemModel::columnsInserted, this, columns);
        connect(model, &QAbstractItemModel::columnsRemoved, this, columns);
        connect(model, &QAbstractItemModel::columnsMoved, this, columns);
        // Removing the shown row makes m_record invalid, and the layout must then drop the heights
        // its values needed. Inserted rows need no handler, as the persistent index moves along
        // and the values stay the same.
        connect(model, &QAbstractItemModel::rowsRemoved, this, relayout);
        connect(model, &QAbstractItemModel::layoutChanged, this, relayout);
    }
    FindColumns();
    Relayout();
}

// A record outside the model's rows counts as none. The index is taken in column 0 because only
// its row is used; CellOf joins that row with each grid row's own column.
void TVerticalGrid::SetRecord(int record) {
    const QModelIndex index =
        m_model && record >= 0 && record < m_model->rowCount() ? m_model->index(record, 0) : QModelIndex();
    if (QModelIndex(m_record) == index)
        return;
    m_record = index;
    Relayout();
}

int TVerticalGrid::Record() const {
    return m_record.isValid() ? m_record.row() : -1;
}

int TVerticalGrid::AddCategory(const QString& name, const QString& caption) {
    TRow row;
    row.Name = name;
    row.Caption = caption;
    row.Category = true;
    m_rows.append(row);
    // Categories have no column, but m_columns must keep exactly one entry for each entry of
    // m_rows, as both are read with the same row number.
    m_columns.append(-1);
    Relayout();
    return int(m_rows.size()) - 1;
}

int TVerticalGrid::AddRow(const QString& name, const QString& fieldName, const QString& caption) {
    return AppendRow(name, fieldName, caption, false);
}

int TVerticalGrid::AddPictureRow(const QString& name, const QString& fieldName, const QString& caption) {
    return AppendRow(name, fieldName, caption, true);
}

int TVerticalGrid::AppendRow(const QString& name, const QString& fieldName, const QString& caption,
                             bool picture) {
    TRow row;
    row.Name = name;
    row.FieldName = fieldName;
    row.Caption = caption;
    row.Picture = picture;
    // The nearest category above becomes the parent; rows added before the first category keep -1
    // and cannot be folded away. Parent stays a valid index because rows are only appended or all
    // cleared together.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (m_rows[i].Category) {
            row.Parent = i;
            break;
        }
    }
    m_rows.append(row);
    m_columns.append(-1);
    // Many rows added inside an update look their columns up once, at its end.
    if (m_updateDepth == 0)
        FindColumns();
    Relayout();
    return int(m_rows.size()) - 1;
}

void TVerticalGrid::ClearRows() {
    m_rows.clear();
    m_columns.clear();
    Relayout();
}

// Where several rows share a name, the first one added is found. A result of -1 must not go on to
// methods such as RowCaption or SetRowVisible, which index m_rows without a check.
int TVerticalGrid::FindRow(const QString& name) const {
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].Name == name)
            return i;
    }
    return -1;
}

QString TVerticalGrid::RowCaption(int row) const {
    const TRow& r = m_rows[row];
    // A category has no field to take a label from, so its caption is returned even when empty. A
    // field row without a caption uses the model's header text, or its field name while the model
    // has no such column.
    if (!r.Caption.isEmpty() || r.Category)
        return r.Caption;
    const int column = ColumnOf(row);
    return column >= 0 ? m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
                       : r.FieldName;
}

void TVerticalGrid::SetRowCaption(int row, const QString& caption) {
    if (m_rows[row].Caption == caption)
        return;
    m_rows[row].Caption = caption;
    Relayout();
}

void TVerticalGrid::SetRowCaptionImage(int row, const QIcon& image) {
    m_rows[row].CaptionImage = image;
    // The image is drawn within the caption's single line, so it cannot change the row's height
    // and a repaint is enough.
    viewport()->update();
}

// Hiding a category also hides its rows, since ShownRows checks the parent. The rows keep their
// own Visible flag and come back as they were.
void TVerticalGrid::SetRowVisible(int row, bool visible) {
    if (m_rows[row].Visible == visible)
        return;
    m_rows[row].Visible = visible;
    Relayout();
}

void TVerticalGrid::SetExpanded(int category, bool expanded) {
    if (m_rows[category].Expanded == expanded)
        return;
    m_rows[category].Expanded = expanded;
    Relayout();
}

void TVerticalGrid::SetCellPainter(int row, TCellPainter painter) {
    m_rows[row].Painter = std::move(painter);
    viewport()->update();
}

void TVerticalGrid::SetHeaderWidth(int width) {
    // The header width decides how much room the values have to wrap in, so the row heights must
    // be worked out again.
    m_headerWidth = std::max(1, width);
    Relayout();
}

void TVerticalGrid::SetPictureHeight(int height) {
    m_pictureHeight = std::max(16, height);
    Relayout();
}

// Until the outermost EndUpdate, m_placed keeps the earlier positions, so RowAt and RowRect still
// answer for the layout before the changes.
void TVerticalGrid::BeginUpdate() {
    ++m_updateDepth;
}

void TVerticalGrid::EndUpdate() {
    // A call without a matching BeginUpdate is ignored, so the depth cannot fall below zero. With
    // two nested updates, the inner end lowers the depth from 2 to 1 and returns.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_dirty) {
        // AppendRow skips its column lookup during an update, so it is made up here, before
        // Relayout measures the texts.
        FindColumns();
        Relayout();
    }
}

void TVerticalGrid::FindColumns() {
    QHash<QString, int> byName;
    if (m_model) {
        const int count = m_model->columnCount();
        for (int c = 0; c < count; ++c) {
            const QString name = m_model->headerData(c, Qt::Horizontal, TGridRole::FieldName).toString();
            // If two columns carry the same field name, the first one wins. Columns without a name
            // are left out, so a row with an empty field name gets -1.
            if (!name.isEmpty() && !byName.contains(name))
                byName.insert(name, c);
        }
    }
    for (int i = 0; i < m_rows.size(); ++i)
        m_columns[i] = m_rows[i].Category ? -1 : byName.value(m_rows[i].FieldName, -1);
}

int TVerticalGrid::ColumnOf(int row) const {
    // m_model becomes null by itself when the model is destroyed, while m_columns still holds the
    // old numbers. The check makes every row count as unbound then.
    return m_model && row >= 0 && row < m_columns.size() ? m_columns[row] : -1;
}

QModelIndex TVerticalGrid::CellOf(int row) const {
    const int column = ColumnOf(row);
    if (column < 0 || !m_record.isValid())
        return QModelIndex();
    return m_model->index(m_record.row(), column);
}

void TVerticalGrid::SetValueLines(int lines) {
    // Out-of-range values are brought to the nearest limit: 0 becomes 1, and 50 becomes 12.
    lines = std::clamp(lines, 1, int(MaxLines));
    if (lines == m_valueLines)
        return;
    m_valueLines = lines;
    if (m_updateDepth > 0)
        m_dirty = true;
    else
        Relayout();
}

QString TVerticalGrid::RowText(int row) const {
    if (m_rows[row].Picture)
        return QString();
    return TGridEditorCell::Text(m_rows[row].Editor, CellOf(row));
}

void TVerticalGrid::SetRowEditor(int row, const TEditRepositoryItem* editor) {
    if (row < 0 || row >= m_rows.size() || m_rows[row].Editor == editor)
        return;
    // The pointer is kept and used at each later layout and paint, so the editor must outlive its
    // use by this row or be replaced first. A new editor may give another text or picture, hence
    // the new layout.
    m_rows[row].Editor = editor;
    if (m_updateDepth > 0)
        m_dirty = true;
    else
        Relayout();
}

QModelIndex TVerticalGrid::RowCell(int row) const {
    return CellOf(row);
}

QRect TVerticalGrid::RowRect(int row) const {
    // m_placed holds positions in the whole content, so the scroll offset is taken off to get
    // viewport coordinates.
    const int offset = verticalScrollBar()->value();
    for (const TPlaced& p : m_placed) {
        if (p.Row == row)
            return {0, p.Top - offset, viewport()->width(), p.Height};
    }
    return {};
}

QImage TVerticalGrid::CellPicture(const QModelIndex& cell, const QSize& size) const {
    // Without a cell or any room the answer is a null image, and the model is not asked. Callers
    // treat a null image as no picture.
    if (!cell.isValid() || size.isEmpty())
        return {};
    QModelIndex source = cell;
    const TGridPictureSource* pictures = FindGridPictureSource(cell.model(), source);
    return pictures ? pictures->CellPicture(source, size) : QImage();
}

QList<int> TVerticalGrid::ShownRows() const {
    QList<int> shown;
    for (int i = 0; i < m_rows.size(); ++i) {
        const TRow& r = m_rows[i];
        if (!r.Visible)
            continue;
        // One look at the parent is enough, as categories themselves have no parent and so do not
        // nest.
        if (r.Parent >= 0 && (!m_rows[r.Parent].Visible || !m_rows[r.Parent].Expanded))
            continue;
        shown.append(i);
    }
    return shown;
}

int TVerticalGrid::TextHeight(const QString& text, int width) const {
    const QFontMetrics metrics(font());
    // An empty value gives no wrapped lines but still takes the height of one.
    const int lines = std::max(1, int(WrappedLines(text, font(), width, m_valueLines).size()));
    return lines * metrics.lineSpacing();
}

// Measures with the same image and layout direction that paintEvent uses, so the height reserved
// for a text agrees with the lines later drawn. The result is at least 1, because WrappedLines
// returns nothing for a width of 0.
int TVerticalGrid::TextWidth(int row, int width) const {
    // As the value's picture leaves it on a line of text.
    const QRect line(0, 0, width, QFontMetrics(font()).lineSpacing());
    return std::max(1, TGridEditorCell::TextRect(
                           line, TGridEditorCell::Image(m_rows[row].Editor, CellOf(row)), layoutDirection())
                           .width());
}

void TVerticalGrid::Relayout() {
    // Callers may ask for a layout after each change: within an update the request is only noted
    // here.
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    m_dirty = false;
    m_placed.clear();
    const QFontMetrics metrics(font());
    const int line = metrics.lineSpacing();
    const int valueWidth = std::max(1, viewport()->width() - m_headerWidth - 2 * CellMargin);
    int top = 0;
    for (int row : ShownRows()) {
        int height = line + 2 * CellMargin;
        if (m_rows[row].Picture)
            height = std::max(height, m_pictureHeight + 2 * CellMargin);
        else if (!m_rows[row].Category && !m_rows[row].Painter)
            height = std::max(height, TextHeight(RowText(row), TextWidth(row, valueWidth)) + 2 * CellMargin);
        m_placed.append({row, top, height});
        top += height;
    }
    // The scroll bar is set only after the loop: a new range can show or hide it, which resizes
    // the viewport and enters Relayout again through resizeEvent. That inner call clears and
    // refills m_placed, which must not happen while rows are still being added.
    m_contentHeight = top;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(line + 2 * CellMargin);
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    viewport()->update();
}

int TVerticalGrid::RowAt(const QPoint& point) const {
    const int y = point.y() + verticalScrollBar()->value();
    for (const TPlaced& p : m_placed) {
        // The lower edge belongs to the next row, so no point matches two rows. With rows of 24
        // and a scroll offset of 10, y 14 becomes 24 and hits the second row.
        if (y >= p.Top && y < p.Top + p.Height)
            return p.Row;
    }
    return -1;
}

QSize TVerticalGrid::sizeHint() const {
    return {m_headerWidth + 160, 300};
}

void TVerticalGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    const int offset = verticalScrollBar()->value();
    const int width = viewport()->width();
    const QColor lines = pal.color(QPalette::Midlight);
    const QColor headerBack = pal.color(QPalette::AlternateBase);
    const QColor categoryBack = pal.color(QPalette::Button);
    QFont bold = font();
    bold.setBold(true);
    for (const TPlaced& p : m_placed) {
        const QRect rect(0, p.Top - offset, width, p.Height);
        // Rows outside the area to repaint are skipped before their text is wrapped or their
        // picture requested, which keeps scrolling cheap in long records.
        if (!rect.intersects(event->rect()))
            continue;
        const TRow& row = m_rows[p.Row];
        if (row.Category) {
            painter.fillRect(rect, categoryBack);
            // The fold mark: a triangle pointing right when folded, down when open.
            const int s = 4, cx = rect.left() + 4 + s, cy = rect.center().y();
            QPolygon mark;
            if (row.Expanded)
                mark << QPoint(cx - s, cy - s / 2) << QPoint(cx + s, cy - s / 2)
                     << QPoint(cx, cy + s / 2 + 1);
            else
                mark << QPoint(cx - s / 2, cy - s) << QPoint(cx - s / 2, cy + s)
                     << QPoint(cx + s / 2 + 1, cy);
            // The mark is filled without an outline, so the pen is switched off here and has to be
            // set again before the caption is drawn.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(pal.color(QPalette::ButtonText));
            painter.drawPolygon(mark);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setFont(bold);
            painter.setPen(pal.color(QPalette::ButtonText));
            const QRect text = rect.adjusted(ChildIndent + 4, 0, -CellMargin, 0);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(bold).elidedText(row.Caption, Qt::ElideRight, text.width()));
            painter.setFont(font());
        } else {
            const int indent = row.Parent >= 0 ? ChildIndent : 0;
            if (indent > 0)
                painter.fillRect(QRect(rect.left(), rect.top(), indent, rect.height()), categoryBack);
            // The indent is taken from the header's width, not added to it, so the values of
            // indented and other rows start at the same place.
            const QRect header(rect.left() + indent, rect.top(), m_headerWidth - indent, rect.height());
            painter.fillRect(header, headerBack);
            painter.setPen(pal.color(QPalette::Text));
            const QFontMetrics metrics(font());
            // The caption's first line, after the caption's picture where it has one.
            const QRect caption =
                TGridEditorCell::PaintImage(painter,
                                            QRect(header.left() + CellMargin, header.top() + CellMargin,
                                                  header.width() - 2 * CellMargin, metrics.lineSpacing()),
                                            row.CaptionImage, layoutDirection());
            const QString captionText =
                metrics.elidedText(RowCaption(p.Row), Qt::ElideRight, caption.width());
            painter.drawText(
                QRect(caption.left(), caption.top(), caption.width(), metrics.lineSpacing()),
                TGridEditorCell::TextFlags(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, captionText),
                captionText);
            const QRect value(rect.left() + m_headerWidth + CellMargin, rect.top() + CellMargin,
                              width - m_headerWidth - 2 * CellMargin, rect.height() - 2 * CellMargin);
            const QModelIndex cell = CellOf(p.Row);
            // The ways to draw a value are tried in turn: the row's painter, the picture, the
            // check box, the text. A painter that returns false passes the value on, and a picture
            // row without a picture stays blank.
            bool painted = false;
            if (row.Painter && cell.isValid()) {
                // Saving and restoring keeps pens, fonts or clipping set by the row's painter from
                // reaching the rows after it.
                painter.save();
                painted = row.Painter(painter, value, cell);
                painter.restore();
            }
            if (!painted && row.Picture) {
                painted = true;
                const qreal dpr = devicePixelRatioF();
                // The picture is requested in device pixels and drawn in logical ones to stay
                // sharp. A value area of 200 by 120 at a ratio of 1.5 asks for 300 by 180; a
                // picture of 240 by 180 is then drawn 160 by 120.
                const QImage picture = CellPicture(cell, (QSizeF(value.size()) * dpr).toSize());
                if (!picture.isNull()) {
                    const QSizeF shown = QSizeF(picture.size()) / dpr;
                    const QRectF target(value.left(), value.top() + (value.height() - shown.height()) / 2,
                                        shown.width(), shown.height());
                    painter.setRenderHint(QPainter::SmoothPixmapTransform);
                    painter.drawImage(target, picture);
                }
            }
            if (!painted && TGridEditorCell::IsCheckBox(row.Editor)) {
                painted = true;
                TGridEditorCell::Paint(painter,
                                       QRect(value.left(), value.top(), value.width(), metrics.lineSpacing()),
                                       row.Editor, cell, this);
            }
            if (!painted) {
                const Qt::Alignment alignment = TGridEditorCell::Alignment(row.Editor);
                // The value's picture (a country's flag) stands before its text.
                const QRect text = TGridEditorCell::PaintImage(
                    painter, QRect(value.left(), value.top(), value.width(), metrics.lineSpacing()),
                    TGridEditorCell::Image(row.Editor, cell), layoutDirection());
                int y = value.top();
                // The wrapping must use the same text, font and line limit as TextHeight, or the
                // lines would not fit the height that Relayout gave the row.
                for (const QString& line : WrappedLines(RowText(p.Row), font(), text.width(), m_valueLines)) {
                    painter.drawText(QRect(text.left(), y, text.width(), metrics.lineSpacing()),
                                     TGridEditorCell::TextFlags(layoutDirection(), alignment, line), line);
                    y += metrics.lineSpacing();
                }
            }
            painter.setPen(lines);
            painter.drawLine(header.right(), rect.top(), header.right(), rect.bottom());
        }
        painter.setPen(lines);
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
}

void TVerticalGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width wraps the values differently, and a new height changes the scroll bar's page and
    // range.
    Relayout();
}

void TVerticalGrid::mousePressEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint());
    // A left click anywhere on a category row folds or unfolds it, not only one on the mark.
    if (row >= 0 && m_rows[row].Category && event->button() == Qt::LeftButton) {
        SetExpanded(row, !m_rows[row].Expanded);
        event->accept();
        return;
    }
    if (row >= 0 && m_rows[row].Picture && event->button() == Qt::LeftButton &&
        event->position().x() >= m_headerWidth) {
        const QModelIndex cell = CellOf(row);
        const QRect rect = RowRect(row);
        const QSize box(rect.width() - m_headerWidth - 2 * CellMargin, rect.height() - 2 * CellMargin);
        // The signal is sent only if the cell really yields a picture; otherwise the press goes on
        // to the base class like any other.
        if (!CellPicture(cell, box).isNull()) {
            Q_EMIT PictureClicked(row, cell);
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

bool TVerticalGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // A value cut short shows whole in a tip.
        const auto* help = static_cast<QHelpEvent*>(event);
        const int row = RowAt(help->pos());
        // Categories and picture rows give an empty text here and so have no tip.
        const QString text = row >= 0 && !m_rows[row].Category ? RowText(row) : QString();
        const QStringList shown =
            text.isEmpty()
                ? QStringList()
                : WrappedLines(text, font(),
                               TextWidth(row, viewport()->width() - m_headerWidth - 2 * CellMargin),
                               m_valueLines);
        // The text is wrapped again with the width and line limit used for painting, so an
        // ellipsis at the end of the last line tells that the value was cut on screen.
        const bool cut = !shown.isEmpty() && shown.last().endsWith(QChar(0x2026));
        // The tip shows the value whole, up to what a tip can show on a screen.
        if (cut && help->pos().x() > m_headerWidth)
            QToolTip::showText(help->globalPos(),
                               TextToShow(text, QFontMetricsF(font()), TipWidth, TipLines, true), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TVerticalGrid::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Row heights and the scroll step come from the font's line spacing, so a new font needs a new
    // layout.
    if (event->type() == QEvent::FontChange)
        Relayout();
}
