#pragma once

#include "TEditRepositoryItem.h"

#include <optional>

// What the spin and currency editors share: a whole or floating-point number, bounds, steps, a
// display format and the rule that reads a value from the text typed.
class TNumberItem : public TEditRepositoryItem {
public:
    enum class TValueKind { Integer, Float };
    // Reads the value from the text typed: sets value (Null for none) and error (the editor then
    // refuses the text).
    using TGetValue = std::function<void(const QString& text, QVariant& value, bool& error)>;

    TNumberItem(QString name, TValueKind kind);

    TValueKind ValueKind() const noexcept { return m_kind; }
    void SetValueKind(TValueKind kind) { m_kind = kind; }
    std::optional<double> MinValue() const noexcept { return m_min; }
    void SetMinValue(std::optional<double> value) { m_min = value; }
    std::optional<double> MaxValue() const noexcept { return m_max; }
    void SetMaxValue(std::optional<double> value) { m_max = value; }
    double Increment() const noexcept { return m_increment; }
    void SetIncrement(double step) { m_increment = step; }
    double LargeIncrement() const noexcept { return m_largeIncrement; }
    void SetLargeIncrement(double step) { m_largeIncrement = step; }
    // Format pictures of FormatFloat ("0.## g", ",0"); empty for the kind's own text.
    const QString& DisplayFormat() const noexcept { return m_displayFormat; }
    void SetDisplayFormat(const QString& format) { m_displayFormat = format; }
    const QString& EditFormat() const noexcept { return m_editFormat; }
    void SetEditFormat(const QString& format) { m_editFormat = format; }
    // The display format also while the value is edited.
    bool UseDisplayFormatWhenEditing() const noexcept { return m_displayWhenEditing; }
    void SetUseDisplayFormatWhenEditing(bool on) { m_displayWhenEditing = on; }
    const TGetValue& OnGetValue() const noexcept { return m_getValue; }
    void SetOnGetValue(TGetValue handler) { m_getValue = std::move(handler); }
    // The editor shows up and down buttons.
    virtual bool SpinButtons() const { return false; }

    QString DisplayText(const QVariant& value) const override;
    // The text of a value while it is edited (empty for Null).
    virtual QString EditText(const QVariant& value) const;
    // The value of a text typed: false when the text holds no value the item takes. An empty
    // text gives Null and true, unless the item's own rule says otherwise.
    bool ValueFromText(const QString& text, QVariant& value) const;
    // The value kept within the bounds, whole for an integer item.
    QVariant Bounded(double number) const;
    TCustomEdit* CreateEditor(QWidget* parent) const override;

protected:
    // The text of a number when no format is set.
    virtual QString FormatNumber(double number, bool editing) const;

private:
    TValueKind m_kind;
    std::optional<double> m_min;
    std::optional<double> m_max;
    double m_increment = 1.0;
    double m_largeIncrement = 10.0;
    QString m_displayFormat;
    QString m_editFormat;
    bool m_displayWhenEditing = false;
    TGetValue m_getValue;
};

// The text of a floating-point number as the user's locale writes it, without grouping and with
// as many decimals as the number needs.
QString GeneralFloatText(double value);
// The number of a text in the user's locale, after dropping blanks and a currency sign; a text in
// parentheses is negative. A thousands separator counts only where the locale writes one, between
// groups of three digits of the integer part. Empty when the text holds no number.
std::optional<double> NumberFromText(const QString& text);
