/*
 * Keeps the pictures in a list and announces a change only after making it, so a connected slot
 * already reads the new contents.
 */
#include "TImageCollection.h"

TImageCollection::TImageCollection(QObject* parent) : QObject(parent) {}

const TImagePicture& TImageCollection::Picture(int index) const {
    Q_ASSERT(index >= 0 && index < Count());
    return m_pictures.at(index);
}

int TImageCollection::Add(const TImagePicture& picture) {
    m_pictures.append(picture);
    Q_EMIT Changed();
    return Count() - 1;
}

void TImageCollection::SetPicture(int index, const TImagePicture& picture) {
    if (index < 0 || index >= Count())
        return;
    m_pictures[index] = picture;
    Q_EMIT Changed();
}

void TImageCollection::Clear() {
    // Clearing an empty list changes nothing, so nothing is announced.
    if (m_pictures.isEmpty())
        return;
    m_pictures.clear();
    Q_EMIT Changed();
}
