// The table view's set-up (its parts and their signals), its data cells and its idle preparing.
#include "TGridTableView.h"

#include "TGridDataController.h"
#include "TGridDataLink.h"
#include "TGridEditorCell.h"
#include "TGridFilterBar.h"
#include "TGridFindPanel.h"
#include "TGridSortFilterProxy.h"
#include "TGridTableViewParts.h"
#include "TGridTextDelegate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How long a hidden table waits after the last change to its rows before it prepares them.
constexpr int PrepareDelayMs = 100;
// A cell's best width is measured on at most this much of its text: no column is fitted wider
// than a screen, and measuring a whole long description would stall the view.
constexpr int MaxMeasuredChars = 400;

} // namespace

// ---- the parts ----

// The data cells: a column bound to an editor shows the editor's text and alignment, or a check
// box for a yes/no editor.
class TGridTableView::TCellDelegate : public TGridTextDelegate {
public:
    explicit TCellDelegate(TGridTableView* view) : TGridTextDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Check boxes are drawn by the style; every other cell is a line of text, after its
        // picture where its editor has pictures (a country's flag).
        const TEditRepositoryItem* editor = Editor(index);
        if (editor && TGridEditorCell::IsCheckBox(editor)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QIcon image = TGridEditorCell::Image(editor, index);
        if (image.isNull()) {
            TGridTextDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QStyleOptionViewItem panel = PaintPanel(painter, option, index);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        QStyleOptionViewItem text = panel;
        text.rect = TGridEditorCell::PaintImage(
            *painter,
            QStyle::visualRect(option.direction, option.rect, option.rect.adjusted(margin, 0, 0, 0)), image,
            option.direction);
        TGridTextDelegate::paint(painter, text, index);
    }
    // A cell is as wide as the start of its text on one line and at least as high as the style's
    // item with a line of text in the view's font, so that group rows and empty cells do not make
    // every row lower.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const bool empty = cell.text.isEmpty();
        QString line = cell.text.left(MaxMeasuredChars);
        for (QChar& c : line)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
                c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = QLatin1Char(' ');
        cell.text = empty ? QStringLiteral("Xg") : line;
        cell.features |= QStyleOptionViewItem::HasDisplay;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
        if (empty && !(cell.features & QStyleOptionViewItem::HasCheckIndicator))
            size.setWidth(0);
        const TEditRepositoryItem* editor = Editor(index);
        // The picture an image-list editor draws before the text takes its room too, with the
        // margins paint() gives it and the text after it.
        if (!TGridEditorCell::Image(editor, index).isNull())
            size.rwidth() += 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1) +
                             TGridEditorCell::ImageSide + TGridEditorCell::ImageGap;
        // The focus frame is drawn round the cell: the text keeps the style's focus margin from it
        // above and below, as it does left and right.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, widget) + 1;
        size.setHeight(std::max(size.height(), cell.fontMetrics.height() + 2 * margin));
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The cell's picture is painted and measured here, not by the style.
        option->features &= ~QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon();
        option->decorationSize = QSize();
        const TEditRepositoryItem* editor = Editor(index);
        if (!editor)
            return;
        option->displayAlignment = TGridEditorCell::Alignment(editor);
        if (TGridEditorCell::IsCheckBox(editor)) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = TGridEditorCell::IsChecked(index) ? Qt::Checked : Qt::Unchecked;
            option->text.clear();
        } else {
            option->text = TGridEditorCell::Text(editor, index);
        }
    }
    QString CellText(const QModelIndex& index) const override {
        const TEditRepositoryItem* editor = Editor(index);
        return editor ? TGridEditorCell::Text(editor, index) : TGridTextDelegate::CellText(index);
    }
    Qt::Alignment CellAlignment(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TEditRepositoryItem* editor = Editor(index);
        return editor ? TGridEditorCell::Alignment(editor) : TGridTextDelegate::CellAlignment(option, index);
    }

private:
    const TEditRepositoryItem* Editor(const QModelIndex& index) const {
        return m_view->ItemEditor(m_view->ItemOfColumn(index.column()));
    }

    TGridTableView* m_view;
};

// ---- the view ----

TGridTableView::TGridTableView(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_groupBox = new QFrame(this);
    m_groupBox->setObjectName(QStringLiteral("GroupByBox"));
    m_groupBox->setAutoFillBackground(true);
    m_groupBox->setBackgroundRole(QPalette::Window);
    m_groupBox->setMinimumHeight(fontMetrics().height() * 2 + 12);
    m_groupBoxLayout = new QHBoxLayout(m_groupBox);
    m_groupBoxLayout->setContentsMargins(8, 6, 8, 6);
    m_groupBoxLabel = new QLabel(m_groupBox);
    // The text of the box's own surface: the window a view sits on may colour that surface
    // apart from the skin's fields, whose placeholder colour would not read on it.
    m_groupBoxLabel->setForegroundRole(QPalette::WindowText);
    m_groupBoxLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_groupBox->installEventFilter(this);
    layout->addWidget(m_groupBox);

    m_findPanel = new TGridFindPanel(this);
    connect(m_findPanel, &TGridFindPanel::TextChanged, this, [this] { ApplyRowFilter(); });
    connect(m_findPanel, &TGridFindPanel::CloseRequested, this, [this] { HideFindPanel(); });
    layout->addWidget(m_findPanel);

    m_sort = new TGridSortFilterProxy(this);
    m_group = new TGridGroupProxy(this);
    m_group->setSourceModel(m_sort);
    m_group->SetCaptionProvider([this](int column) {
        const int item = ItemOfColumn(column);
        if (item < 0)
            return m_sort->headerData(column, Qt::Horizontal).toString();
        return m_items[item].GroupCaption.isEmpty() ? ItemCaption(item) : m_items[item].GroupCaption;
    });
    // Fitted columns follow the rows and their summaries once per batch of changes.
    m_fitTimer = new QTimer(this);
    m_fitTimer->setSingleShot(true);
    m_fitTimer->setInterval(0);
    connect(m_fitTimer, &QTimer::timeout, this, &TGridTableView::FitColumns);
    connect(m_group, &TGridGroupProxy::SummariesChanged, this, [this] {
        // Columns fitted to the width make room for their summaries, once the changes told
        // together are in: every fit sums the rows again.
        if (m_autoWidth && m_updateDepth == 0 && (FooterVisible() || m_group->GroupFooters()))
            m_fitTimer->start();
        if (m_footer)
            UpdateFooter();
        m_tree->viewport()->update();
    });

    // A hidden table lays out its rows and sums its groups while the user is idle, instead of in
    // the first frame after a switch to it.
    m_prepareTimer = new QTimer(this);
    m_prepareTimer->setSingleShot(true);
    m_prepareTimer->setInterval(PrepareDelayMs);
    connect(m_prepareTimer, &QTimer::timeout, this, &TGridTableView::Prepare);
    connect(m_group, &QAbstractItemModel::modelReset, this, &TGridTableView::SchedulePrepare);
    connect(m_group, &QAbstractItemModel::layoutChanged, this, &TGridTableView::SchedulePrepare);
    connect(m_group, &QAbstractItemModel::rowsInserted, this, &TGridTableView::SchedulePrepare);
    connect(m_group, &QAbstractItemModel::rowsRemoved, this, &TGridTableView::SchedulePrepare);
    connect(m_group, &QAbstractItemModel::rowsMoved, this, &TGridTableView::SchedulePrepare);
    connect(m_group, &TGridGroupProxy::SummariesChanged, this, &TGridTableView::SchedulePrepare);

    connect(m_group, &QAbstractItemModel::modelReset, this, &TGridTableView::ScheduleFit);
    connect(m_group, &QAbstractItemModel::layoutChanged, this, &TGridTableView::ScheduleFit);
    connect(m_group, &QAbstractItemModel::rowsInserted, this, &TGridTableView::ScheduleFit);
    connect(m_group, &QAbstractItemModel::rowsRemoved, this, &TGridTableView::ScheduleFit);

    m_tree = new TTree(this);
    m_header = new THeader(this);
    m_tree->setHeader(m_header);
    m_header->setSectionsMovable(true);
    m_header->setSectionsClickable(true);
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_header->setTextElideMode(Qt::ElideRight);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(20);
    // Best fits measure the rows in view, not every row of the collection.
    m_header->setResizeContentsPrecision(0);
    m_tree->setModel(m_group);
    m_tree->setItemDelegate(new TCellDelegate(this));
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Group, data and footer rows are one text line high: the tree sizes rows from the first
    // one instead of asking every cell of every row it lays out or paints.
    m_tree->setUniformRowHeights(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setAlternatingRowColors(false);
    m_tree->setExpandsOnDoubleClick(true);
    m_tree->setTextElideMode(Qt::ElideRight);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setRootIsDecorated(false);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->viewport()->installEventFilter(this);
    layout->addWidget(m_tree, 1);

    m_footer = new TFooter(this);
    m_footer->hide();
    layout->addWidget(m_footer);

    m_filterBar = new TGridFilterBar(this);
    connect(m_filterBar, &TGridFilterBar::ClearRequested, this, [this] { SetFilter({}); });
    connect(m_filterBar, &TGridFilterBar::FilterOnToggled, this, [this](bool on) {
        m_filterEnabled = on;
        ApplyRowFilter();
    });
    connect(m_filterBar, &TGridFilterBar::EditRequested, this, [this] { ShowFilterBuilder(); });
    m_filterBar->SetTextSource([this] { return m_filter.IsEmpty() ? QString() : FilterText(); });
    layout->addWidget(m_filterBar);

    connect(m_header, &QHeaderView::sectionClicked, this, &TGridTableView::HeaderClicked);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (m_footer)
            UpdateFooter();
        if (m_header->WordWrap() && !m_applying)
            m_tree->Relayout();
        const int item = ItemOfColumn(column);
        if (m_applying || item < 0 || size <= 0)
            return;
        m_items[item].Width = size;
        if (m_header->MouseDown())
            m_items[item].UserWidth = true;
        if (m_autoWidth && m_updateDepth == 0)
            FitColumns();
        Q_EMIT Events()->GeometryChanged();
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        UpdateFooter();
        if (m_applying)
            return;
        // The user moved a column: the items with columns take the header's order, the others
        // keep their places.
        QList<int> withColumns;
        for (int item : std::as_const(m_order))
            if (m_columns[item] >= 0)
                withColumns.append(item);
        std::stable_sort(withColumns.begin(), withColumns.end(), [this](int a, int b) {
            return m_header->visualIndex(m_columns[a]) < m_header->visualIndex(m_columns[b]);
        });
        qsizetype next = 0;
        for (int& item : m_order)
            if (m_columns[item] >= 0)
                item = withColumns[next++];
    });
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { Q_EMIT Events()->GeometryChanged(); });
    // Groups keep their expanded state by their values: a group that leaves with a filter and
    // comes back is shown as it was.
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        m_collapsed.remove(GroupPath(index));
        m_expanded.insert(GroupPath(index));
        m_tree->viewport()->update();
    });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        m_expanded.remove(GroupPath(index));
        m_collapsed.insert(GroupPath(index));
    });
    connect(m_group, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& under, int first, int last) {
                if (!under.isValid() || m_tree->isExpanded(under))
                    RestoreExpanded(under, first, last);
            });
    // A reset (data changed while its views were paused) forgets the tree's open groups; they
    // open again by their values.
    connect(m_group, &QAbstractItemModel::modelReset, this,
            [this] { RestoreExpanded(QModelIndex(), 0, m_group->rowCount() - 1); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Q_EMIT Events()->FocusedRecordChanged(); });
    connect(m_group, &TGridGroupProxy::Rearranging, this, &TGridTableView::HoldSelection);
    connect(m_group, &TGridGroupProxy::Rearranged, this, &TGridTableView::RestoreSelection);
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Q_EMIT Events()->SelectionChanged(); });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_group, signal, this, [this] { NotifyData(); });
    connect(m_group, &QAbstractItemModel::modelReset, this, [this] { NotifyData(); });
    connect(m_group, &QAbstractItemModel::dataChanged, this, [this] { NotifyData(); });
    UpdateGroupByBox();
}

TGridTableView::~TGridTableView() {
    if (auto* link = dynamic_cast<TGridDataLink*>(m_controller.get()))
        link->Detach(m_tree->selectionModel());
    // The parts outlive this object's own part while QWidget frees them: they must not call back.
    for (QObject* part :
         std::initializer_list<QObject*>{m_header, m_tree, m_tree->selectionModel(), m_group, m_sort})
        disconnect(part, nullptr, this, nullptr);
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_tree->viewport()->removeEventFilter(this);
    disconnect(m_findPanel, nullptr, this, nullptr);
    disconnect(m_filterBar, nullptr, this, nullptr);
    m_filterBar->SetTextSource({});
    delete m_tree;
    m_tree = nullptr;
}

void TGridTableView::NotifyData() {
    if (m_footer && m_footer->isVisible())
        UpdateFooter();
    Q_EMIT Events()->DataChanged();
}

void TGridTableView::SetSourceModel(QAbstractItemModel* model) {
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
    }
    m_source = model;
    m_sort->setSourceModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            FindColumns();
            ApplySections();
            ApplyGrouping();
        });
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { FindColumns(); });
        using M = QAbstractItemModel;
        connect(model, &M::rowsAboutToBeInserted, this, &TGridTableView::PersistHeldRecords);
        connect(model, &M::rowsAboutToBeRemoved, this, &TGridTableView::PersistHeldRecords);
        connect(model, &M::rowsAboutToBeMoved, this, &TGridTableView::PersistHeldRecords);
        connect(model, &M::layoutAboutToBeChanged, this, &TGridTableView::PersistHeldRecords);
        connect(model, &M::modelAboutToBeReset, this, &TGridTableView::PersistHeldRecords);
    }
    FindColumns();
    ApplySections();
    ApplyGrouping();
}

QAbstractItemModel* TGridTableView::SourceModel() const {
    return m_source;
}

void TGridTableView::SetDataController(TGridDataController* controller) {
    if (auto* old = dynamic_cast<TGridDataLink*>(m_controller.get()))
        old->Detach(m_tree->selectionModel());
    m_controller = controller;
    if (auto* link = dynamic_cast<TGridDataLink*>(controller))
        link->Attach(m_tree->selectionModel());
}

void TGridTableView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_autoWidth)
        FitColumns();
}

void TGridTableView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_autoWidth)
        FitColumns();
    Q_EMIT Events()->GeometryChanged();
}

bool TGridTableView::eventFilter(QObject* watched, QEvent* event) {
    if (m_tree && watched == m_tree->viewport() && event->type() == QEvent::Resize && m_autoWidth)
        FitColumns();
    // The buttons carry the columns' captions and a hint: both follow a language switch.
    if (watched == m_groupBox && event->type() == QEvent::LanguageChange)
        UpdateGroupByBox();
    return QWidget::eventFilter(watched, event);
}

QTreeView* TGridTableView::Tree() const {
    return m_tree;
}

void TGridTableView::SchedulePrepare() {
    if (!isVisible())
        m_prepareTimer->start();
}

// Qt lays out a hidden tree only when it is shown, walking every expanded row; the group sums
// wait for the first paint. Both are done here, so that a switch to the table paints at once.
void TGridTableView::Prepare() {
    if (isVisible() || !m_group->sourceModel() || !m_tree->model())
        return;
    m_tree->doItemsLayout();
    m_group->EnsureSummaries();
}

void TGridTableView::UpdateFooter() {
    if (m_footer)
        m_footer->update();
}
