#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>

// One named style of a style repository: a background colour, a text colour, a font and a
// background bitmap, each of which may be left unset (the control using the style then keeps its
// own). Controls that use a style repaint when it reports a change; setting a value a style already
// has changes nothing and reports nothing.
class TLWStyle : public QObject {
    Q_OBJECT

public:
    explicit TLWStyle(const QString& name, QObject* parent = nullptr);

    bool HasColor() const { return m_hasColor; }
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

    bool HasTextColor() const { return m_hasTextColor; }
    QColor TextColor() const { return m_textColor; }
    void SetTextColor(const QColor& color);

    bool HasFont() const { return m_hasFont; }
    QFont Font() const { return m_font; }
    void SetFont(const QFont& font);

    QPixmap Bitmap() const { return m_bitmap; }
    void SetBitmap(const QPixmap& bitmap);

Q_SIGNALS:
    void Changed();

private:
    bool m_hasColor = false;
    QColor m_color;
    bool m_hasTextColor = false;
    QColor m_textColor;
    bool m_hasFont = false;
    QFont m_font;
    QPixmap m_bitmap;
};
