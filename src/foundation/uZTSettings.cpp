#include "uZTSettings.h"

#include "uRegistry.h"

TZTRegistrySettings::TZTRegistrySettings() {
    OpenStore();
}

TZTRegistrySettings::~TZTRegistrySettings() {
    CloseStore();
}

// Every read and write opens the key for itself: there is nothing to open or close for the store.
void TZTRegistrySettings::OpenStore() {}

void TZTRegistrySettings::CloseStore() {}

int TZTRegistrySettings::GetIntValue(const QString& Name, int DefaultValue) {
    return RegReadInteger(RootKey, KeyPath, Name, DefaultValue);
}

QString TZTRegistrySettings::GetStringValue(const QString& Name, const QString& DefaultValue) {
    return RegReadString(RootKey, KeyPath, Name, DefaultValue);
}

bool TZTRegistrySettings::GetBoolValue(const QString& Name, bool DefaultValue) {
    return RegReadBool(RootKey, KeyPath, Name, DefaultValue);
}

double TZTRegistrySettings::GetFloatValue(const QString& Name, double DefaultValue) {
    return RegReadFloat(RootKey, KeyPath, Name, DefaultValue);
}

// The setters receive the default only because a property write passes the same indexes as a read.
void TZTRegistrySettings::SetIntValue(const QString& Name, int /*DefaultValue*/, int Value) {
    RegWriteInteger(RootKey, KeyPath, Name, Value);
}

void TZTRegistrySettings::SetStringValue(const QString& Name, const QString& /*DefaultValue*/,
                                         const QString& Value) {
    RegWriteString(RootKey, KeyPath, Name, Value);
}

void TZTRegistrySettings::SetBoolValue(const QString& Name, bool /*DefaultValue*/, bool Value) {
    RegWriteBool(RootKey, KeyPath, Name, Value);
}

void TZTRegistrySettings::SetFloatValue(const QString& Name, double /*DefaultValue*/, double Value) {
    RegWriteFloat(RootKey, KeyPath, Name, Value);
}
