#pragma once

#include "TRegistry.h"

#include <QString>
#include <type_traits>

class TZTCustomSettings;

// One indexed setting, IntValue[Name, Default] and its siblings: reading goes through the getter with the
// default, assigning through the setter (which receives the same default and ignores it).
template <typename T> class TZTSettingsValue {
public:
    TZTSettingsValue(TZTCustomSettings& settings, QString name, T defaultValue)
        : m_settings(settings), m_name(std::move(name)), m_default(std::move(defaultValue)) {}

    operator T() const;
    const TZTSettingsValue& operator=(const T& value) const;
    // One setting assigned from another copies the value, not the reference.
    const TZTSettingsValue& operator=(const TZTSettingsValue& other) const { return *this = T(other); }

private:
    TZTCustomSettings& m_settings;
    QString m_name;
    T m_default;
};

// A store of named, typed settings that gives the caller's default for what is not stored.
// A concrete store opens itself in its constructor and closes itself in its destructor (C++ cannot reach
// a derived class's operations from the base class's own constructor and destructor).
class TZTCustomSettings {
public:
    TZTCustomSettings() = default;
    virtual ~TZTCustomSettings() = default;
    TZTCustomSettings(const TZTCustomSettings&) = delete;
    TZTCustomSettings& operator=(const TZTCustomSettings&) = delete;

    virtual void OpenStore() = 0;
    virtual void CloseStore() = 0;
    virtual int GetIntValue(const QString& Name, int DefaultValue) = 0;
    virtual QString GetStringValue(const QString& Name, const QString& DefaultValue) = 0;
    virtual bool GetBoolValue(const QString& Name, bool DefaultValue) = 0;
    virtual double GetFloatValue(const QString& Name, double DefaultValue) = 0;
    virtual void SetIntValue(const QString& Name, int DefaultValue, int Value) = 0;
    virtual void SetStringValue(const QString& Name, const QString& DefaultValue, const QString& Value) = 0;
    virtual void SetBoolValue(const QString& Name, bool DefaultValue, bool Value) = 0;
    virtual void SetFloatValue(const QString& Name, double DefaultValue, double Value) = 0;

    TZTSettingsValue<int> IntValue(const QString& Name, int DefaultValue) {
        return {*this, Name, DefaultValue};
    }
    TZTSettingsValue<QString> StringValue(const QString& Name, const QString& DefaultValue) {
        return {*this, Name, DefaultValue};
    }
    TZTSettingsValue<bool> BoolValue(const QString& Name, bool DefaultValue) {
        return {*this, Name, DefaultValue};
    }
    TZTSettingsValue<double> FloatValue(const QString& Name, double DefaultValue) {
        return {*this, Name, DefaultValue};
    }
};

// The settings kept as values of one registry key. The creator sets RootKey and KeyPath before the
// first read; no registry handle stays open between calls.
class TZTRegistrySettings final : public TZTCustomSettings {
public:
    TZTRegistrySettings();
    ~TZTRegistrySettings() override;

    void OpenStore() override;
    void CloseStore() override;
    int GetIntValue(const QString& Name, int DefaultValue) override;
    QString GetStringValue(const QString& Name, const QString& DefaultValue) override;
    bool GetBoolValue(const QString& Name, bool DefaultValue) override;
    double GetFloatValue(const QString& Name, double DefaultValue) override;
    void SetIntValue(const QString& Name, int DefaultValue, int Value) override;
    void SetStringValue(const QString& Name, const QString& DefaultValue, const QString& Value) override;
    void SetBoolValue(const QString& Name, bool DefaultValue, bool Value) override;
    void SetFloatValue(const QString& Name, double DefaultValue, double Value) override;

    HKEY RootKey = 0;
    QString KeyPath;
};

template <typename T> TZTSettingsValue<T>::operator T() const {
    if constexpr (std::is_same_v<T, int>)
        return m_settings.GetIntValue(m_name, m_default);
    else if constexpr (std::is_same_v<T, QString>)
        return m_settings.GetStringValue(m_name, m_default);
    else if constexpr (std::is_same_v<T, bool>)
        return m_settings.GetBoolValue(m_name, m_default);
    else
        return m_settings.GetFloatValue(m_name, m_default);
}

template <typename T> const TZTSettingsValue<T>& TZTSettingsValue<T>::operator=(const T& value) const {
    if constexpr (std::is_same_v<T, int>)
        m_settings.SetIntValue(m_name, m_default, value);
    else if constexpr (std::is_same_v<T, QString>)
        m_settings.SetStringValue(m_name, m_default, value);
    else if constexpr (std::is_same_v<T, bool>)
        m_settings.SetBoolValue(m_name, m_default, value);
    else
        m_settings.SetFloatValue(m_name, m_default, value);
    return *this;
}
