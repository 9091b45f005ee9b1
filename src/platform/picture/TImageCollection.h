#pragma once

#include "TImagePicture.h"

#include <QList>
#include <QObject>

// An ordered list of pictures that widgets such as the image slider show. An entry may stay
// empty until its picture arrives; every change is announced, so the widgets showing the list
// follow it.
class TImageCollection : public QObject {
    Q_OBJECT
public:
    explicit TImageCollection(QObject* parent = nullptr);

    int Count() const { return int(m_pictures.size()); }
    // The picture of entry index; index must lie in 0 .. Count() - 1.
    const TImagePicture& Picture(int index) const;
    // Appends an entry (empty by default) and returns its index.
    int Add(const TImagePicture& picture = TImagePicture());
    // Replaces the picture of entry index; an index outside the list changes nothing.
    void SetPicture(int index, const TImagePicture& picture);
    void Clear();

Q_SIGNALS:
    // Entries were added, removed or given another picture.
    void Changed();

private:
    QList<TImagePicture> m_pictures;
};
