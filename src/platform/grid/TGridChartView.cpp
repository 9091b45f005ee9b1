// The chart view's set-up, its settings and data levels, its toolbox, and building again on changes.
#include "TGridChartView.h"

#include <QAbstractItemModel>
#include <QActionGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The diagrams of the toolbox's menu, in its order, with their object names and texts.
struct TDiagramKind {
    // The enum value goes into each menu action's data as an int, and DiagramText looks the text
    // up by that same int.
    TGridChartView::TDiagram Diagram;
    // Serves twice: as the source text given to tr, and in Latin-1 as the tail of the action's
    // object name, so "Column" gives "DiagramColumn". Changing it changes both.
    const char* Name;
    // Passed to tr as the second argument, next to the source text.
    const char* Id;
};
constexpr TDiagramKind DiagramKinds[] = {{TGridChartView::dgColumn, "Column", "cSGridChartColumn"},
                                         {TGridChartView::dgBar, "Bar", "cSGridChartBar"},
                                         {TGridChartView::dgLine, "Line", "cSGridChartLine"},
                                         {TGridChartView::dgArea, "Area", "cSGridChartArea"},
                                         {TGridChartView::dgPie, "Pie", "cSGridChartPie"}};

// Takes an int because the menu actions carry their diagram as one. The text is translated at each
// call, so it follows the language in use; a number that is not in the table gives an empty
// string.
QString DiagramText(int diagram) {
    for (const TDiagramKind& kind : DiagramKinds)
        if (int(kind.Diagram) == diagram)
            return TGridChartView::tr(kind.Name, kind.Id);
    return QString();
}

} // namespace

// Builds the widgets first and fills in their texts last: Retranslate, through UpdateToolbox, uses
// the buttons, the combo box and the menu actions, so all of them must exist by then.
TGridChartView::TGridChartView(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The toolbox: the data levels on the left, the diagram and the customisation on the right.
    m_toolbox = new QWidget(this);
    m_toolbox->setObjectName(QStringLiteral("Toolbox"));
    m_toolbox->setAutoFillBackground(true);
    m_toolbox->setBackgroundRole(QPalette::Window);
    auto* tools = new QHBoxLayout(m_toolbox);
    tools->setContentsMargins(6, 3, 6, 3);
    tools->setSpacing(4);
    m_levelButton = new QToolButton(m_toolbox);
    m_levelButton->setObjectName(QStringLiteral("DataLevel0"));
    m_levelButton->setAutoRaise(true);
    connect(m_levelButton, &QToolButton::clicked, this, [this] { SetActiveDataLevel(0); });
    m_levelArrow = new QLabel(QStringLiteral("\u203A"), m_toolbox);
    m_groupCombo = new QComboBox(m_toolbox);
    m_groupCombo->setObjectName(QStringLiteral("DataGroupValue"));
    m_groupCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // QComboBox emits activated only for a choice made by the user, so refilling the list in
    // UpdateToolbox does not come back here.
    connect(m_groupCombo, &QComboBox::activated, this,
            [this](int index) { SetActiveDataGroupValue(m_groupCombo->itemText(index)); });
    tools->addWidget(m_levelButton);
    tools->addWidget(m_levelArrow);
    tools->addWidget(m_groupCombo);
    tools->addStretch(1);
    m_diagramButton = new QToolButton(m_toolbox);
    m_diagramButton->setObjectName(QStringLiteral("Diagram"));
    m_diagramButton->setAutoRaise(true);
    m_diagramButton->setPopupMode(QToolButton::InstantPopup);
    m_diagramButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_diagramMenu = new QMenu(m_diagramButton);
    auto* diagrams = new QActionGroup(m_diagramMenu);
    for (const TDiagramKind& kind : DiagramKinds) {
        // Created without text; Retranslate sets it from the action's data, here and again after a
        // language change.
        QAction* action = m_diagramMenu->addAction(QString());
        action->setObjectName(QStringLiteral("Diagram%1").arg(QString::fromLatin1(kind.Name)));
        action->setCheckable(true);
        action->setData(int(kind.Diagram));
        diagrams->addAction(action);
        const TDiagram diagram = kind.Diagram;
        connect(action, &QAction::triggered, this, [this, diagram] { SetActiveDiagram(diagram); });
    }
    m_diagramButton->setMenu(m_diagramMenu);
    m_customizeButton = new QToolButton(m_toolbox);
    m_customizeButton->setObjectName(QStringLiteral("Customize"));
    m_customizeButton->setAutoRaise(true);
    connect(m_customizeButton, &QToolButton::clicked, this, [this] { ShowCustomization(); });
    tools->addWidget(m_diagramButton);
    tools->addWidget(m_customizeButton);
    layout->addWidget(m_toolbox);

    m_chart = new QChart();
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(6, 6, 6, 6));
    // The chart view takes ownership of the chart, and the scroll area takes the chart view
    // through setWidget below, so neither needs a parent here.
    m_chartView = new QChartView(m_chart);
    m_chartView->setObjectName(QStringLiteral("ChartView"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setFrameShape(QFrame::NoFrame);
    // The diagram reads from left to right (values grow rightwards, the categories follow their
    // order) whatever the window's direction; the toolbox follows the window.
    m_chartView->setLayoutDirection(Qt::LeftToRight);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ChartScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The chart view fills the scroll area, and scroll bars appear only when its minimum size is
    // larger than the room there is.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_chartView);
    layout->addWidget(m_scroll, 1);
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { PlaceCaptions(); });

    m_rebuildTimer = new QTimer(this);
    // Single shot with no delay: starting it again while it is pending leaves one timeout, so
    // several setters called in a row cost one Rebuild once control is back in the event loop.
    m_rebuildTimer->setSingleShot(true);
    m_rebuildTimer->setInterval(0);
    connect(m_rebuildTimer, &QTimer::timeout, this, [this] { Rebuild(); });
    Retranslate();
}

TGridChartView::~TGridChartView() = default;

void TGridChartView::Retranslate() {
    m_levelButton->setToolTip(tr("Back to every value", "cSGridChartBackToAll"));
    for (QAction* action : m_diagramMenu->actions())
        action->setText(DiagramText(action->data().toInt()));
    m_customizeButton->setText(tr("Customize...", "cSGridChartCustomize"));
    UpdateToolbox();
}

void TGridChartView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

// Drops every connection from the old model to this view before listening to the new one. With
// nullptr nothing is connected, but a rebuild is still scheduled.
void TGridChartView::SetSourceModel(QAbstractItemModel* model) {
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = model;
    if (model) {
        const auto changed = [this] {
            // Set even while an update is open and ScheduleRebuild does nothing, so the mark is
            // still there for the rebuild that EndUpdate starts.
            m_dirty = true;
            ScheduleRebuild();
        };
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        connect(model, &QAbstractItemModel::headerDataChanged, this, changed);
    }
    m_dirty = true;
    ScheduleRebuild();
}

void TGridChartView::SetCategoriesField(const QString& fieldName) {
    m_categoryField = fieldName;
    m_dirty = true;
    ScheduleRebuild();
}

// Unlike a change of field, a caption leaves the model's values as they are, so m_dirty is not
// set.
void TGridChartView::SetCategoriesCaption(const QString& caption) {
    m_categoryCaption = caption;
    ScheduleRebuild();
}

void TGridChartView::SetCategoryText(std::function<QString(const QVariant&)> text) {
    m_categoryText = std::move(text);
    m_dirty = true;
    ScheduleRebuild();
}

void TGridChartView::SetDataGroupField(const QString& fieldName) {
    m_groupField = fieldName;
    m_dirty = true;
    ScheduleRebuild();
}

void TGridChartView::SetDataGroupCaption(const QString& caption) {
    m_groupCaption = caption;
    // The level button shows this caption, so the toolbox is brought up to date at once, even
    // within BeginUpdate and EndUpdate.
    UpdateToolbox();
    ScheduleRebuild();
}

void TGridChartView::SetDataGroupApart(const QString& value) {
    m_apartGroup = value;
    ScheduleRebuild();
}

// Returns the number of the new series, counted from 0 in the order added. The caption starts as
// the field name.
int TGridChartView::AddSeries(const QString& fieldName, bool visible, const TEditRepositoryItem* editor,
                              bool average) {
    TSeries series;
    series.FieldName = fieldName;
    series.Caption = fieldName;
    series.Visible = visible;
    series.Editor = editor;
    series.Average = average;
    m_series.append(series);
    // The series is already appended, so its own number is the size less one: the third series
    // puts 2 at the end of the order.
    m_order.append(int(m_series.size()) - 1);
    m_dirty = true;
    ScheduleRebuild();
    return int(m_series.size()) - 1;
}

void TGridChartView::SetValueCaptionStyle(const TLWStyle* style) {
    m_captionStyle = style;
    ScheduleRebuild();
}

// Choosing the current diagram again does nothing and emits no signal. Otherwise the signal goes
// out before the scheduled rebuild has run: a listener sees the new setting while the chart still
// shows the old one.
void TGridChartView::SetActiveDiagram(TDiagram diagram) {
    if (diagram == m_diagram)
        return;
    m_diagram = diagram;
    UpdateToolbox();
    ScheduleRebuild();
    Q_EMIT ActiveDiagramChanged();
}

int TGridChartView::DataLevelCount() const {
    return m_groupField.isEmpty() ? 1 : 2;
}

void TGridChartView::SetActiveDataLevel(int level) {
    // With a group field, level 5 becomes 1; without one there is a single level, so any number
    // becomes 0.
    level = std::clamp(level, 0, DataLevelCount() - 1);
    if (level == m_level)
        return;
    m_level = level;
    // A group chosen earlier is kept, so going back to level 0 and in again shows the same group.
    // The first value is taken only when none has been set.
    if (m_level == 1 && m_activeGroup.isEmpty()) {
        const QStringList values = DataGroupValues();
        if (!values.isEmpty())
            m_activeGroup = values.constFirst();
    }
    // The focused number belonged to the points of the level being left.
    m_focused = -1;
    UpdateToolbox();
    ScheduleRebuild();
    Q_EMIT ActiveDataLevelChanged();
}

// Changes the group but not the level: at level 0 the value is only remembered for the next step
// into level 1, though the signal is emitted all the same.
void TGridChartView::SetActiveDataGroupValue(const QString& value) {
    if (value == m_activeGroup)
        return;
    m_activeGroup = value;
    m_focused = -1;
    UpdateToolbox();
    ScheduleRebuild();
    Q_EMIT ActiveDataLevelChanged();
}

// Does nothing while an update is open; EndUpdate starts the timer for all the changes made
// meanwhile.
void TGridChartView::ScheduleRebuild() {
    if (m_updateDepth == 0)
        m_rebuildTimer->start();
}

// Rebuilds before returning, even within an open update. Stopping the timer first keeps a pending
// rebuild from repeating the work.
void TGridChartView::Refresh() {
    m_rebuildTimer->stop();
    Rebuild();
}

void TGridChartView::BeginUpdate() {
    ++m_updateDepth;
}

// Updates nest: after two BeginUpdate calls only the second EndUpdate starts the timer, whether or
// not anything changed. A call without a matching BeginUpdate is ignored, so the depth never falls
// below 0.
void TGridChartView::EndUpdate() {
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        m_rebuildTimer->start();
}

// Sets the toolbox from the current state alone, so it can be called after any change. The level
// button shows only when there is a group field and is enabled only inside a group, where it leads
// back; the arrow and the list of groups appear only there.
void TGridChartView::UpdateToolbox() {
    const bool grouped = DataLevelCount() > 1;
    m_levelButton->setVisible(grouped);
    m_levelButton->setText(m_groupCaption.isEmpty() ? m_groupField : m_groupCaption);
    m_levelButton->setEnabled(m_level > 0);
    const bool inside = grouped && m_level == 1;
    m_levelArrow->setVisible(inside);
    m_groupCombo->setVisible(inside);
    if (inside) {
        // Clearing and refilling would otherwise emit index changes for values nobody chose.
        const QSignalBlocker block(m_groupCombo);
        m_groupCombo->clear();
        m_groupCombo->addItems(DataGroupValues());
        // When the active group is not among the values, findText gives -1 and the box shows no
        // choice.
        m_groupCombo->setCurrentIndex(m_groupCombo->findText(m_activeGroup));
    }
    m_diagramButton->setText(tr("Diagram: %1", "cSGridChartDiagramFmt").arg(DiagramText(m_diagram)));
    // setChecked does not emit triggered, so this does not call SetActiveDiagram again.
    for (QAction* action : m_diagramMenu->actions())
        action->setChecked(action->data().toInt() == int(m_diagram));
}

// Goes from a point of level 0 to the group it stands for. It does nothing without a group field,
// inside a group already, or for a number outside the points.
void TGridChartView::DrillInto(int point) {
    if (DataLevelCount() < 2 || m_level != 0)
        return;
    if (point < 0 || point >= Points().size())
        return;
    // Set before the level changes, so that SetActiveDataLevel finds a group and does not take the
    // first one, and so that one signal covers both changes.
    m_activeGroup = PointText(point);
    SetActiveDataLevel(1);
    UpdateToolbox();
}

// m_dirty stays as it is, since a new size changes no data. Going through the timer lets resizes
// that arrive together share a rebuild.
void TGridChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Axis texts turn upright or back with the room they have.
    ScheduleRebuild();
}
