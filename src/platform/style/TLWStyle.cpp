/*
 * Setters store the new value before emitting Changed, so a directly connected listener already
 * reads the new state.
 */
#include "TLWStyle.h"

TLWStyle::TLWStyle(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

void TLWStyle::SetColor(const QColor& color) {
    if (m_hasColor && m_color == color)
        return;
    m_hasColor = true;
    m_color = color;
    Q_EMIT Changed();
}

void TLWStyle::SetTextColor(const QColor& color) {
    if (m_hasTextColor && m_textColor == color)
        return;
    m_hasTextColor = true;
    m_textColor = color;
    Q_EMIT Changed();
}

void TLWStyle::SetFont(const QFont& font) {
    if (m_hasFont && m_font == font)
        return;
    m_hasFont = true;
    m_font = font;
    Q_EMIT Changed();
}

void TLWStyle::SetBitmap(const QPixmap& bitmap) {
    // Cache keys compare shared pixmap data, not pixels: equal pictures loaded separately count as
    // a change.
    if (m_bitmap.cacheKey() == bitmap.cacheKey())
        return;
    m_bitmap = bitmap;
    Q_EMIT Changed();
}
