#pragma once

#include "TEditRepositoryItem.h"

#include <QList>

class TImageList;

// A fixed list of values, each shown with its description and, when the item has images, a
// picture of its image list. A value not in the list shows DefaultDescription (also Null).
class TImageComboItem : public TEditRepositoryItem {
public:
    struct TEntry {
        QVariant Value;
        QString Description;
        int ImageIndex = -1;
    };

    // Starts with its drop-down button.
    explicit TImageComboItem(QString name);

    QList<TEntry>& Items() noexcept { return m_items; }
    const QList<TEntry>& Items() const noexcept { return m_items; }
    const TImageList* Images() const noexcept { return m_images; }
    void SetImages(const TImageList* images) { m_images = images; }
    const QString& DefaultDescription() const noexcept { return m_defaultDescription; }
    void SetDefaultDescription(const QString& text) { m_defaultDescription = text; }

    // The position of the entry whose value equals value (numbers by number, texts exactly); -1
    // for Null and for a value not in the list.
    int IndexOfValue(const QVariant& value) const;
    QString DisplayText(const QVariant& value) const override;
    // The entry's picture from the item's images; null without images, for Null and for a value
    // not in the list.
    QIcon DisplayImage(const QVariant& value) const override;
    TCustomEdit* CreateEditor(QWidget* parent) const override;

private:
    QList<TEntry> m_items;
    const TImageList* m_images = nullptr;
    QString m_defaultDescription;
};

// Two values are the same entry value: numbers compared as numbers, anything else as text.
bool SameEntryValue(const QVariant& a, const QVariant& b);
