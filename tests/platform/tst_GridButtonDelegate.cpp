// The grid's column of buttons: a button in every cell captioned with the cell's text, a click on
// it reported with its cell, the model's background behind it.

#include "TGridButtonDelegate.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

class TestGridButtonDelegate : public QObject {
    Q_OBJECT

private:
    QStandardItemModel m_model{3, 2};
    std::unique_ptr<QTreeView> m_view;
    TGridButtonDelegate* m_delegate = nullptr;

    QRect CellRect(int row) const { return m_view->visualRect(m_model.index(row, 1)); }

private Q_SLOTS:
    void init() {
        for (int row = 0; row < 3; ++row) {
            m_model.setItem(row, 0, new QStandardItem(QStringLiteral("Item %1").arg(row)));
            m_model.setItem(row, 1,
                            new QStandardItem(row == 1 ? QStringLiteral("Undo") : QStringLiteral("Delete")));
        }
        m_view = std::make_unique<QTreeView>();
        m_view->setModel(&m_model);
        m_view->setRootIsDecorated(false);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_delegate = new TGridButtonDelegate(m_view.get());
        m_view->setItemDelegateForColumn(1, m_delegate);
        m_view->resize(400, 200);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup() { m_view.reset(); }

    // Where the mouse goes down and comes up (in the button, in the cell's margin, on another row),
    // with which button, and whether the click is reported.
    void clicks_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("release");
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<int>("reported");
        QTest::addRow("on the button") << "button"
                                       << "button" << int(Qt::LeftButton) << 1;
        QTest::addRow("right button") << "button"
                                      << "button" << int(Qt::RightButton) << 0;
        QTest::addRow("released in the margin") << "button"
                                                << "margin" << int(Qt::LeftButton) << 0;
        QTest::addRow("pressed in the margin") << "margin"
                                               << "button" << int(Qt::LeftButton) << 0;
        QTest::addRow("released on another row") << "button"
                                                 << "other" << int(Qt::LeftButton) << 0;
    }
    void clicks() {
        QFETCH(QString, press);
        QFETCH(QString, release);
        QFETCH(int, mouseButton);
        QFETCH(int, reported);
        QSignalSpy clicked(m_delegate, &TGridButtonDelegate::Clicked);
        const QRect cell = CellRect(2);
        const auto point = [&](const QString& where) {
            if (where == QLatin1String("margin"))
                return cell.topLeft();
            if (where == QLatin1String("other"))
                return TGridButtonDelegate::ButtonRect(CellRect(0)).center();
            return TGridButtonDelegate::ButtonRect(cell).center();
        };
        const auto button = Qt::MouseButton(mouseButton);
        QTest::mousePress(m_view->viewport(), button, {}, point(press));
        QTest::mouseRelease(m_view->viewport(), button, {}, point(release));
        QCOMPARE(clicked.count(), reported);
        if (reported)
            QCOMPARE(clicked.first().first().value<QModelIndex>(), m_model.index(2, 1));
    }

    // Each button shows its cell's text and is as wide as it needs; the model's background fills
    // the cell round it.
    void paintsButtonsOverTheBackground() {
        m_model.item(0, 1)->setData(QBrush(QColor(255, 0, 0)), Qt::BackgroundRole);
        const QSize hint = m_delegate->sizeHint(QStyleOptionViewItem(), m_model.index(1, 1));
        QVERIFY(hint.width() > m_view->fontMetrics().horizontalAdvance(QStringLiteral("Undo")));
        const QImage image = m_view->viewport()->grab().toImage();
        const QRect cell = CellRect(0);
        QCOMPARE(image.pixelColor(cell.topLeft()), QColor(255, 0, 0));
        QVERIFY(image.pixelColor(TGridButtonDelegate::ButtonRect(cell).center()) != QColor(255, 0, 0));
        QVERIFY(image.pixelColor(CellRect(2).topLeft()) != QColor(255, 0, 0));
    }
};

QTEST_MAIN(TestGridButtonDelegate)
#include "tst_GridButtonDelegate.moc"
