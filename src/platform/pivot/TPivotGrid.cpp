/*
 * Lays out the area bars and the body around one engine and turns what the user does with fields
 * into engine calls. DropField, ToggleSortOrder and their like change only the engine; its Changed
 * signal then brings Reload, which refreshes the widgets. A width change takes a shorter path that
 * does not reload the button bars. Records come from the loader, run at a show while the engine is
 * not loaded. The field list and the filter popup are made on demand and held by QPointer, as
 * either can be deleted on its own.
 */
#include "TPivotGrid.h"

#include "TPivotAreaBar.h"
#include "TPivotBody.h"
#include "TPivotFilterPopup.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QVBoxLayout>

TPivotGrid::TPivotGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PivotGrid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_filterBar = new TPivotAreaBar(*this, int(TPivotArea::Filter), this);
    m_filterBar->setObjectName(QStringLiteral("PivotFilterArea"));
    layout->addWidget(m_filterBar);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    m_dataBar = new TPivotAreaBar(*this, int(TPivotArea::Data), this);
    m_dataBar->setObjectName(QStringLiteral("PivotDataArea"));
    m_columnBar = new TPivotAreaBar(*this, int(TPivotArea::Column), this);
    m_columnBar->setObjectName(QStringLiteral("PivotColumnArea"));
    m_columnBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(m_dataBar);
    top->addWidget(m_columnBar, 1);
    layout->addLayout(top);
    m_body = new TPivotBody(*this, this);
    layout->addWidget(m_body, 1);
    // m_model is a member and connected to Changed before this body ran; Qt calls slots in the
    // order of connection, so the model has its new lines when Reload runs.
    connect(&m_engine, &TPivotEngine::Changed, this, &TPivotGrid::Reload);
    connect(&m_engine, &TPivotEngine::WidthChanged, this, [this] {
        m_body->Reload();
        SyncDataBarWidth();
    });
    SyncDataBarWidth();
}

TPivotGrid::~TPivotGrid() {
    // Both are child widgets, which QWidget's destructor would delete only after the members are
    // gone. The popup refers to m_engine and the dialog's destroyed handler writes m_fieldListBar,
    // so they go while those still exist.
    delete m_filterPopup;
    delete m_fieldList;
}

TPivotAreaBar* TPivotGrid::AreaBar(TPivotArea area) const {
    switch (area) {
    case TPivotArea::Filter:
        return m_filterBar;
    case TPivotArea::Column:
        return m_columnBar;
    case TPivotArea::Row:
        return m_body->RowBar();
    case TPivotArea::Data:
        return m_dataBar;
    }
    return nullptr;
}

void TPivotGrid::SetLoader(TLoader loader) {
    m_loader = std::move(loader);
}

void TPivotGrid::EnsureLoaded() {
    // While the engine does not report itself loaded, a further show runs the loader again.
    if (m_engine.Loaded() || !m_loader)
        return;
    m_loader(m_engine);
}

void TPivotGrid::showEvent(QShowEvent* event) {
    EnsureLoaded();
    QWidget::showEvent(event);
}

void TPivotGrid::hideEvent(QHideEvent* event) {
    // The field list and a value filter belong to the grid in sight.
    if (m_fieldList)
        m_fieldList->hide();
    // Closing deletes the popup and drops its unapplied boxes, while the field list is only hidden
    // and can be shown again.
    if (m_filterPopup)
        m_filterPopup->close();
    QWidget::hideEvent(event);
}

void TPivotGrid::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        Reload();
}

void TPivotGrid::Reload() {
    m_filterBar->Reload();
    m_columnBar->Reload();
    m_dataBar->Reload();
    m_body->Reload();
    if (m_fieldListBar)
        m_fieldListBar->Reload();
    // Comes last, since it measures the row headers and buttons just reloaded.
    SyncDataBarWidth();
}

// In a grid 900 wide the data area may take up to 600: row headers of 250 and buttons needing 300
// give 300. At 90 wide the floor of 80 beats two thirds (60), and the column bar's height is
// worked out for 40, not for the 10 left.
void TPivotGrid::SyncDataBarWidth() {
    // The data area stands over the row headers, at least as wide as its buttons need (within the
    // grid's width); the column area takes the rest of the line, and the line is as high as the
    // more lines of buttons either needs.
    const int data = std::min(std::max(m_body->RowHeaderWidth(), m_dataBar->sizeHint().width()),
                              std::max(80, width() * 2 / 3));
    m_dataBar->setFixedWidth(data);
    const int height =
        std::max(m_dataBar->heightForWidth(data), m_columnBar->heightForWidth(std::max(40, width() - data)));
    m_dataBar->setFixedHeight(height);
    m_columnBar->setFixedHeight(height);
}

void TPivotGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SyncDataBarWidth();
}

void TPivotGrid::ShowFieldList() {
    if (!m_fieldList) {
        auto* dialog = new QDialog(this, Qt::Tool);
        dialog->setObjectName(QStringLiteral("PivotFieldList"));
        dialog->setWindowTitle(tr("Field List", "cSPivotFieldList"));
        auto* layout = new QVBoxLayout(dialog);
        auto* label = new QLabel(
            tr("Drag fields between this list and the grid's areas.", "cSPivotFieldListHint"), dialog);
        label->setWordWrap(true);
        layout->addWidget(label);
        m_fieldListBar = new TPivotAreaBar(*this, TPivotAreaBar::FieldListArea, dialog);
        m_fieldListBar->setObjectName(QStringLiteral("PivotFieldListArea"));
        layout->addWidget(m_fieldListBar, 1);
        // The bar dies with the dialog. The QPointer to the dialog clears itself, but this plain
        // pointer must be reset for Reload to skip it.
        connect(dialog, &QObject::destroyed, this, [this] { m_fieldListBar = nullptr; });
        dialog->resize(240, 320);
        // Needs the size set above: in a grid 1000 wide the dialog starts at x = 1000 - 240 - 24 =
        // 736 in the grid's coordinates.
        const QPoint corner = mapToGlobal(QPoint(width() - dialog->width() - 24, 40));
        dialog->move(corner);
        m_fieldList = dialog;
    }
    m_fieldList->show();
    m_fieldList->raise();
}

void TPivotGrid::DropField(int field, int area, int place) {
    if (field < 0 || field >= m_engine.FieldCount())
        return;
    if (area == TPivotAreaBar::FieldListArea) {
        m_engine.SetFieldVisible(field, false);
        return;
    }
    const TPivotField& def = m_engine.Field(field);
    // Within its own area, the places after it move up once it is taken out.
    if (def.Visible && int(def.Area) == area && def.AreaIndex < place)
        --place;
    // Dragging the first of A, B, C in front of C asks for place 2; with A taken out that is place
    // 1, giving B, A, C.
    m_engine.MoveField(field, TPivotArea(area), place);
}

void TPivotGrid::ToggleSortOrder(int field) {
    if (field < 0 || field >= m_engine.FieldCount())
        return;
    m_engine.SetSortOrder(field, m_engine.Field(field).SortOrder == TPivotSortOrder::Ascending
                                     ? TPivotSortOrder::Descending
                                     : TPivotSortOrder::Ascending);
}

void TPivotGrid::ToggleExpanded(TPivotAxis axis, int node) {
    m_engine.SetExpanded(axis, node, !m_engine.IsExpanded(axis, node));
}

void TPivotGrid::SetFieldWidth(int field, int width) {
    m_engine.SetFieldWidth(field, width);
}

void TPivotGrid::ShowFilterPopup(int field, const QPoint& globalPos) {
    delete m_filterPopup;
    m_filterPopup = new TPivotFilterPopup(m_engine, field, this);
    QPoint pos = globalPos;
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one when the popup is
        // larger than the screen, which std::clamp does not allow.
        pos.setX(std::clamp(pos.x(), available.left(),
                            std::max(available.left(), available.right() - m_filterPopup->width())));
        pos.setY(std::clamp(pos.y(), available.top(),
                            std::max(available.top(), available.bottom() - m_filterPopup->height())));
    }
    m_filterPopup->move(pos);
    m_filterPopup->show();
}

QByteArray TPivotGrid::DragData(int field) const {
    // The grid's address tells its own drags from another grid's; it is only compared.
    return QByteArray::number(quintptr(this)) + ' ' + QByteArray::number(field);
}

int TPivotGrid::DraggedField(const QMimeData* mime) const {
    if (!mime || !mime->hasFormat(QString::fromLatin1(TPivotAreaBar::MimeType)))
        return -1;
    const QList<QByteArray> parts = mime->data(QString::fromLatin1(TPivotAreaBar::MimeType)).split(' ');
    // DragData writes the address, one space and the field number, so anything but two parts is
    // not its text.
    if (parts.size() != 2 || parts[0] != QByteArray::number(quintptr(this)))
        return -1;
    bool ok = false;
    const int field = parts[1].toInt(&ok);
    return ok && field >= 0 && field < m_engine.FieldCount() ? field : -1;
}
