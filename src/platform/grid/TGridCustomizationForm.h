#pragma once

#include <QDialog>
#include <QList>
#include <functional>

class QListWidget;
class TGridView;

// The customisation form of a view: the items the user may show or hide, by caption in
// alphabetical order, each with a box; checked shows the item. OK applies the boxes to the view
// in one update; Cancel changes nothing.
class TGridCustomizationForm : public QDialog {
    Q_OBJECT

public:
    // offered: the items of view to list; heading: the text above the list.
    TGridCustomizationForm(TGridView& view, const QList<int>& offered, const QString& heading,
                           QWidget* parent = nullptr);

    // Runs the form modally (or hands it to the test hook) and applies it when accepted.
    static void Run(TGridView& view, const QList<int>& offered, const QString& heading, QWidget* parent);
    // Test hook: called with the form instead of showing it; the form's result then decides.
    static void SetTestHook(std::function<void(QWidget& dialog)> hook);

    // Shows or hides the view's items as the boxes say.
    void Apply();

private:
    TGridView& m_view;
    QListWidget* m_list = nullptr;
};
