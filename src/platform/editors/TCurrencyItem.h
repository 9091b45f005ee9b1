#pragma once

#include "TNumberItem.h"

// A money editor. Without a display format it shows the user's regional currency format with
// CurrencySymbol (the locale's own symbol while that is empty).
class TCurrencyItem : public TNumberItem {
public:
    explicit TCurrencyItem(QString name) : TNumberItem(std::move(name), TValueKind::Float) {}

    const QString& CurrencySymbol() const noexcept { return m_symbol; }
    void SetCurrencySymbol(const QString& symbol) { m_symbol = symbol; }

protected:
    QString FormatNumber(double number, bool editing) const override;

private:
    QString m_symbol;
};
