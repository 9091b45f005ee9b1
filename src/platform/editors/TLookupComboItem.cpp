/*
 * Finds the text for a key in another model and caches all the texts in a hash, so that drawing
 * many cells does not search the rows each time. ListSource is the entry point: it asks the source
 * function for the model and lets Watch follow it, which empties the cache when the model is
 * replaced or reports a change. TextOfKey then fills the cache on the next request. ColumnOf reads
 * only the watched model, so ListSource has to run before it.
 */
#include "TLookupComboItem.h"

#include "TGridRoles.h"
#include "TLookupComboEdit.h"

#include <QAbstractItemModel>

TLookupComboItem::TLookupComboItem(QString name)
    : TEditRepositoryItem(std::move(name)), m_watcher(std::make_unique<QObject>()) {
    Buttons().append(TEditButton{TEditButtonKind::DropDown});
}

// The watcher is the last member declared and so the first destroyed, which ends its connections
// before the cache they clear is gone.
TLookupComboItem::~TLookupComboItem() = default;

QAbstractItemModel* TLookupComboItem::ListSource() const {
    QAbstractItemModel* model = m_source ? m_source() : nullptr;
    Watch(model);
    return model;
}

// Called on every access to the source, so it must return at once while the model stays the same;
// going on would empty the cache each time and connect the signals again.
void TLookupComboItem::Watch(QAbstractItemModel* model) const {
    if (model == m_watched)
        return;
    // Only the connections to this item's watcher are cut; others on the same model stay.
    if (m_watched)
        QObject::disconnect(m_watched, nullptr, m_watcher.get(), nullptr);
    m_watched = model;
    m_textsValid = false;
    m_texts.clear();
    if (!model)
        return;
    const auto drop = [this] {
        m_textsValid = false;
        m_texts.clear();
    };
    // The item is no QObject, so the watcher stands in as the context of the connections. They end
    // with it, and the lambda's captured pointer is not used after the item has gone.
    QObject* w = m_watcher.get();
    QObject::connect(model, &QAbstractItemModel::modelReset, w, drop);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, w, drop);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, w, drop);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, w, drop);
    QObject::connect(model, &QAbstractItemModel::dataChanged, w, drop);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, w, drop);
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, w, drop);
    // A destroyed model turns m_watched null. If the source then gives null too, Watch sees no
    // difference and returns early, so this connection is what empties the cache.
    QObject::connect(model, &QObject::destroyed, w, drop);
}

int TLookupComboItem::ColumnOf(const QString& fieldName) const {
    const QAbstractItemModel* model = m_watched;
    if (!model)
        return -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, TGridRole::FieldName)
                .toString()
                .compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int TLookupComboItem::ListColumn() const {
    // Called for its effect: it brings m_watched up to date before ColumnOf reads it.
    ListSource();
    return ColumnOf(m_listField);
}

// The row is one of the source model, not of a sorted view. A key column that exists is read
// through its EditValue role; only when none has the field name does the Key role of column 0
// serve.
QVariant TLookupComboItem::KeyOfRow(int row) const {
    const QAbstractItemModel* model = ListSource();
    if (!model || row < 0 || row >= model->rowCount())
        return QVariant();
    const int keyColumn = ColumnOf(m_keyField);
    if (keyColumn >= 0)
        return model->index(row, keyColumn).data(TGridRole::EditValue);
    return model->columnCount() > 0 ? model->index(row, 0).data(TGridRole::Key) : QVariant();
}

QString TLookupComboItem::TextOfKey(const QVariant& key) const {
    QAbstractItemModel* model = ListSource();
    bool ok = false;
    // For a Null key ok stays false, so it gives an empty text instead of the text of key 0.
    const qint64 wanted = IsNullValue(key) ? 0 : key.toLongLong(&ok);
    if (!model || !ok)
        return QString();
    if (!m_textsValid) {
        const int listColumn = ColumnOf(m_listField);
        if (listColumn >= 0) {
            for (int r = 0; r < model->rowCount(); ++r) {
                bool keyOk = false;
                const qint64 k = KeyOfRow(r).toLongLong(&keyOk);
                // The first row with a key wins, as a search from the top finds it.
                if (keyOk && !m_texts.contains(k))
                    m_texts.insert(k, model->index(r, listColumn).data(TGridRole::EditValue).toString());
            }
        }
        // Set even when no list column was found or there were no rows, so an unknown key costs
        // one hash lookup and not a new pass until the source changes.
        m_textsValid = true;
    }
    return m_texts.value(wanted);
}

QString TLookupComboItem::DisplayText(const QVariant& value) const {
    if (IsNullValue(value))
        return NullText();
    return TextOfKey(value);
}

TCustomEdit* TLookupComboItem::CreateEditor(QWidget* parent) const {
    return new TLookupComboEdit(*this, parent);
}
