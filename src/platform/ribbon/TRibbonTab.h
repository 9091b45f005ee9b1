#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class TRibbonGroup;

// One tab of the ribbon: its caption on the tab row and its groups side by side. When the tab is
// narrower than its groups, groups collapse from the last one on until the rest fit.
class TRibbonTab : public QWidget {
    Q_OBJECT

public:
    TRibbonTab(const QString& name, const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    TRibbonGroup* AddGroup(const QString& name, const QString& caption);
    const QList<TRibbonGroup*>& Groups() const { return m_groups; }
    TRibbonGroup* FindGroup(const QString& name) const;

    // Collapses as many groups, from the last, as the width needs.
    void FitGroups();

    // As narrow as the first group: the others collapse to fit.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void CaptionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_caption;
    QHBoxLayout* m_layout = nullptr;
    QList<TRibbonGroup*> m_groups;
    bool m_fitting = false;
};
