#include "uSearchResultTab.h"

// The style module's header needs the data set complete.
#include "uLWDataSet.h"

#include "TGridCardView.h"
#include "dmStyles.h"
#include "uCatalogueCardModel.h"
#include "uZTStrings.h"

#include <QItemSelectionModel>
#include <QWidget>

#include <algorithm>

namespace {

// The thumbnail's layer and the height of its cells.
constexpr int kThumbWidth = 150;
constexpr int kCardIndent = 7;

// A card view over the tab's cards: the thumbnail in a layer of its own, then the caption and
// the captioned rows; read-only, several cards selectable, stretched to the view's width.
std::unique_ptr<TGridView> createCardView(const QString& name, TCatalogueCardModel* model, QWidget* parent) {
    auto view = std::make_unique<TGridCardView>(name, parent);
    view->BeginUpdate();
    for (int column = 0; column < TCatalogueCardModel::ColumnCount; ++column) {
        TGridCardItemKind kind = TGridCardItemKind::Text;
        if (column == TCatalogueCardModel::colThumb)
            kind = TGridCardItemKind::Picture;
        else if (column == TCatalogueCardModel::colCaption)
            kind = TGridCardItemKind::Label;
        const int item = view->AddItem(TCatalogueCardModel::FieldName(column), kind);
        view->SetItemCaption(item, model->headerData(column, Qt::Horizontal).toString());
    }
    const int thumb = TCatalogueCardModel::colThumb;
    view->SetItemBeginsLayer(thumb, true, kThumbWidth);
    view->SetItemLines(thumb, 0);
    view->SetItemHeight(thumb, kThumbWidth);
    view->SetItemCaptionVisible(thumb, false);
    view->SetItemBeginsLayer(TCatalogueCardModel::colCaption, true);
    view->SetItemLines(TCatalogueCardModel::colCaption, 1);
    view->SetItemBold(TCatalogueCardModel::colCaption, true);
    // A value the answer left out takes no row, and a row cut short shows whole in a hint.
    view->SetEmptyRowsShown(false);
    view->SetCellHints(true);
    view->SetNoDataText(LangText(QStringLiteral("cSNoDataToDisplay")));
    view->SetCardIndent(kCardIndent);
    view->SetStretchCards(true);
    view->SetCopyKeysEnabled(false);
    view->SetZoomEnabled(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (DM_Styles)
        view->SetStyles(&DM_Styles->StyleSheetCardView);
    view->SetSourceModel(model);
    view->EndUpdate();
    return view;
}

} // namespace

TSearchResultTab::TSearchResultTab(quint64 id, const QString& name, bool isTemplate, QWidget* parent)
    : QObject(parent), m_id(id), m_template(isTemplate), m_model(new TCatalogueCardModel(this)) {
    setObjectName(name);
    m_view = createCardView(name, m_model, parent);
    auto* cards = static_cast<TGridCardView*>(m_view.get());
    connect(cards->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSearchResultTab::SelectionChanged);
}

void TSearchResultTab::SelectionChanged() {
    // Cards selected now and not before join the end, in the order the view shows them.
    auto* cards = static_cast<TGridCardView*>(m_view.get());
    QList<int> rows;
    for (const QItemSelectionRange& range : cards->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    QList<quint64> selected;
    for (int row : std::as_const(rows))
        selected.append(m_model->CardId(cards->RecordOfRow(row)));
    QList<quint64> order;
    for (quint64 id : std::as_const(m_selectionOrder))
        if (selected.contains(id))
            order.append(id);
    for (quint64 id : std::as_const(selected))
        if (!order.contains(id))
            order.append(id);
    m_selectionOrder = order;
}

QList<int> TSearchResultTab::SelectedRecordsInOrder() const {
    // Removed cards leave the selection without a signal: the view's selection decides which
    // cards count, the remembered order how they follow each other.
    const QList<int> selected = m_view->SelectedRecordIndexes();
    QList<int> records;
    for (quint64 id : m_selectionOrder) {
        const int record = m_model->RowOfCard(id);
        if (record >= 0 && selected.contains(record))
            records.append(record);
    }
    for (int record : selected)
        if (!records.contains(record))
            records.append(record);
    return records;
}

TSearchResultTab::~TSearchResultTab() {
    // The view before the cards it shows.
    m_view.reset();
}
