#pragma once

#include <QMenu>

class TRibbonGallery;

// A gallery that drops down from a ribbon button, as a collapsed gallery of a ribbon group does:
// a menu holding the gallery, which closes once an item has been clicked.
class TRibbonGalleryMenu : public QMenu {
    Q_OBJECT

public:
    TRibbonGalleryMenu(const QString& name, QWidget* parent = nullptr);

    TRibbonGallery* Gallery() const { return m_gallery; }
    // The size the gallery drops down with.
    void SetGallerySize(const QSize& size);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TRibbonGallery* m_gallery = nullptr;
};
