/*
 * Wraps a gallery in a widget action so that it fills a menu, and gives it the keyboard focus when
 * the menu opens.
 */
#include "TRibbonGalleryMenu.h"

#include "TRibbonGallery.h"

#include <QShowEvent>
#include <QWidgetAction>

TRibbonGalleryMenu::TRibbonGalleryMenu(const QString& name, QWidget* parent) : QMenu(parent) {
    setObjectName(name);
    m_gallery = new TRibbonGallery(this);
    m_gallery->setObjectName(name);
    auto* holder = new QWidgetAction(this);
    holder->setDefaultWidget(m_gallery);
    addAction(holder);
    // ItemClicked comes after the item's action has run and is not sent for disabled items, so
    // clicking those leaves the menu open.
    connect(m_gallery, &TRibbonGallery::ItemClicked, this, &QMenu::close);
}

void TRibbonGalleryMenu::SetGallerySize(const QSize& size) {
    m_gallery->setFixedSize(size);
}

void TRibbonGalleryMenu::showEvent(QShowEvent* event) {
    QMenu::showEvent(event);
    // The keyboard goes to the gallery's items at once.
    m_gallery->setFocus(Qt::PopupFocusReason);
}
