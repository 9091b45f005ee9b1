#pragma once

#include <QMenu>

// A drop-down menu of the ribbon, whose separators may carry a caption (a band with the text, as
// the menus of a ribbon show them; plain separators stay lines).
class TRibbonPopupMenu : public QMenu {
    Q_OBJECT

public:
    TRibbonPopupMenu(const QString& name, QWidget* parent = nullptr);

    // A captioned separator; returns the action whose text is the caption (change it to
    // relabel the band).
    QAction* AddCaptionSeparator(const QString& name, const QString& caption);
};
