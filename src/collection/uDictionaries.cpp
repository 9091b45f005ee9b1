/*
 * Supplies the setting names and built-in contents of the ten pick-lists and gives indexed access
 * to them. One index ties everything together: the rows of dictInfos and the pointers in
 * operator[] must keep the same order. Each public function checks the index first and throws
 * std::out_of_range for a bad one.
 */
#include "uDictionaries.h"

#include <QStringList>
#include <array>
#include <stdexcept>

namespace {

// The last line is terminated too: "A" and "B" become "A\r\nB\r\n". An empty list gives an empty
// text.
QString joinLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Yields 23 lines: "Not graded", then MS70 down to MS60, then PF70 down to PF60.
QStringList grades() {
    QStringList list{QStringLiteral("Not graded")};
    for (int g = 70; g >= 60; --g)
        list << QStringLiteral("MS%1").arg(g);
    for (int g = 70; g >= 60; --g)
        list << QStringLiteral("PF%1").arg(g);
    return list;
}

struct DictInfo {
    const char* setting;
    QStringList values;
};

const std::array<DictInfo, DictCount>& dictInfos() {
    // Built once, on the first call. A missing row would still compile and leave a null setting
    // name at the end, so DictCount and the rows must change together.
    static const std::array<DictInfo, DictCount> infos{{
        {"Dict.Purities", {".999", ".9999", ".99999", ".900", ".986", ".916", ".9166", ".9167"}},
        {"Dict.Edges", {"Plain", "Grooved", "Reeded", "Milled", "Serrated", "Inscribed"}},
        {"Dict.Conditions",
         {"Brilliant uncirculated (BU)", "Uncirculated (Unc)", "About Uncirculated (AU)", "Poor (PO)",
          "Fair (Fr)", "Almost Good (AG)", "Good (G)", "Very Good (VG)", "Fine (F)", "Very Fine (VF)",
          "Extremely Fine (EF)", "Circulated"}},
        {"Dict.Statuses", {"In collection", "Wanted", "Waiting for delivery"}},
        {"Dict.Packagings",
         {"No packaging", "Coin box", "Coin tube", "Assay card", "Plastic capsule", "Plastic sealed package",
          "Slabbed"}},
        {"Dict.Locations", {"Vault", "Secret location #1", "Secret location #2"}},
        {"Dict.Owners", {"Me"}},
        {"Dict.Stores",
         {"Local coin shop", "Apmex", "SD Bullion", "JM Bullion", "Money Metals Exchange", "Coin Invest",
          "Bullion By Post", "Silver Gold Bull", "Provident Metals"}},
        {"Dict.Grades", grades()},
        {"Dict.GradeServices", {"Not graded", "PCGS", "NGC", "ICG", "ANACS"}},
    }};
    return infos;
}

// Has to run before the casts to size_t, which would turn -1 into a huge index.
void checkIndex(int index) {
    if (index < 0 || index >= DictCount)
        throw std::out_of_range("pick-list index out of range");
}

} // namespace

TDict& TLGWDicts::operator[](int index) {
    // Reuses the const overload and its index check. Casting const away is sound because this
    // object is itself not const.
    return const_cast<TDict&>(static_cast<const TLGWDicts&>(*this)[index]);
}

const TDict& TLGWDicts::operator[](int index) const {
    checkIndex(index);
    // The array holds only pointers to this object's members, so the returned reference lives as
    // long as the object.
    const std::array<const TDict*, DictCount> fields{&Purities,   &Edges,        &Conditions, &Statuses,
                                                     &Packagings, &Locations,    &Owners,     &Stores,
                                                     &Grades,     &GradeServices};
    return *fields[static_cast<size_t>(index)];
}

QString DictSettingName(int index) {
    checkIndex(index);
    return QString::fromLatin1(dictInfos()[static_cast<size_t>(index)].setting);
}

QString BuiltInDict(int index) {
    checkIndex(index);
    return joinLines(dictInfos()[static_cast<size_t>(index)].values);
}
