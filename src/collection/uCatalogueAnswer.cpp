/*
 * Turns the JSON text of a search answer into checked items with picture addresses, and puts such
 * items in order. ReadCatalogueAnswer tests size, blankness, syntax and top-level shape in turn,
 * then hands each element to FillItemFromJSON, which reads the members through TMemberReader. A
 * fault in the answer as a whole gives a status and no items, while a bad element is merely
 * counted and the rest are kept. StatusText words the outcome. Reading keeps the order of the
 * list; sorting is a separate call.
 */
#include "uCatalogueAnswer.h"

#include "uBuildConfig.h"
#include "uFormat.h"
#include "uStringUtils.h"
#include "uZTStrings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Reads one member by the type it must have; false when the member has another type or is out of
// bounds. Absent and null members leave the target empty.
class TMemberReader {
public:
    explicit TMemberReader(const QJsonObject& element) : m_element(element) {}

    bool Text(const char* name, QString& target, qsizetype maxChars = MaxCatalogueTextChars) const {
        const QJsonValue value = m_element.value(QLatin1String(name));
        if (value.isUndefined() || value.isNull()) {
            target.clear();
            return true;
        }
        if (!value.isString())
            return false;
        target = value.toString();
        // The target is already overwritten when an overlong text returns false, so a caller must
        // drop it on failure.
        return target.size() <= maxChars;
    }

    bool Integer(const char* name, int& target) const {
        const QJsonValue value = m_element.value(QLatin1String(name));
        if (value.isUndefined() || value.isNull()) {
            target = 0;
            return true;
        }
        if (!value.isDouble())
            return false;
        const double number = value.toDouble();
        // JSON numbers arrive as doubles, and casting one outside the range of int is undefined,
        // so the checks come before the cast. 3.0 reads as 3, while 3.5 and 2147483648 are
        // refused.
        if (!std::isfinite(number) || std::trunc(number) != number ||
            number < double(std::numeric_limits<int>::min()) ||
            number > double(std::numeric_limits<int>::max()))
            return false;
        target = int(number);
        return true;
    }

    bool Number(const char* name, double& target) const {
        const QJsonValue value = m_element.value(QLatin1String(name));
        if (value.isUndefined() || value.isNull()) {
            target = 0.0;
            return true;
        }
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            return false;
        target = value.toDouble();
        return true;
    }

    // A picture member: absent or null gives no name.
    bool PictureName(const char* name, std::optional<QString>& target) const {
        const QJsonValue value = m_element.value(QLatin1String(name));
        // Clearing the target first keeps two outcomes apart: true without a name means that there
        // is no picture, false means that the whole object is refused.
        target.reset();
        if (value.isUndefined() || value.isNull())
            return true;
        if (!value.isString() || value.toString().size() > MaxCataloguePictureNameChars)
            return false;
        target = value.toString();
        return true;
    }

private:
    // Only a reference is kept, so the JSON object must outlive the reader.
    const QJsonObject& m_element;
};

bool isBlank(const QString& text) {
    // all_of is true for an empty range, so a text of no characters counts as blank too.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// An empty cell (0) sorts below every number.
int compareCell(double a, double b) {
    // For 0 against 1999 the result is 0 - 1 = -1, and for two empty cells it is 0. A zero also
    // sorts below negative numbers, because the emptiness test comes before the comparison.
    const bool emptyA = a == 0.0;
    const bool emptyB = b == 0.0;
    if (emptyA || emptyB)
        return int(emptyB) - int(emptyA);
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

QString TCatalogueAnswer::StatusText() const {
    switch (Status) {
    case TCatalogueAnswerStatus::Items:
        // Refusals are tested before emptiness, so a list whose elements were all refused is
        // reported as refused and not as a search without results.
        if (Refused > 0)
            return FormatText(LangText(QStringLiteral("cSAddDlgAnswerRefusedFmt")), {Refused});
        return Items.empty() ? LangText(QStringLiteral("cSAddDlgAnswerNoItems")) : QString();
    case TCatalogueAnswerStatus::Empty:
        return LangText(QStringLiteral("cSAddDlgAnswerEmpty"));
    case TCatalogueAnswerStatus::NotAList:
        return LangText(QStringLiteral("cSAddDlgAnswerNotAList"));
    case TCatalogueAnswerStatus::Unreadable:
        return FormatText(LangText(QStringLiteral("cSAddDlgAnswerUnreadableFmt")), {ParseError});
    case TCatalogueAnswerStatus::TooLarge:
        return LangText(QStringLiteral("cSAddDlgAnswerTooLarge"));
    case TCatalogueAnswerStatus::TooManyItems:
        return FormatText(LangText(QStringLiteral("cSAddDlgAnswerTooManyFmt")), {MaxCatalogueItems});
    }
    return QString();
}

bool FillItemFromJSON(TMetalAsset& item, const QJsonObject& element, const QString& host) {
    const TMemberReader read(element);
    QString description;
    int mintMark = 0;
    // The chain stops at the first bad member, leaving the later ones unread. The lower-case
    // "weight" member fills Relevance, the first sort key, and is separate from "WeightG".
    const bool members =
        read.Text("Name", item.Name) && read.Text("Series", item.Series) &&
        read.Integer("Metal", item.Metal) && read.Integer("Year", item.Year) &&
        read.Number("WeightG", item.WeightG) && read.Text("MintName", item.MintName) &&
        read.Integer("CoinType", item.CoinType) && read.Number("FaceValue", item.FaceValue) &&
        read.Text("FaceValueCurrency", item.FaceValueCurrency) && read.Text("Purity", item.Purity) &&
        read.Number("Thickness", item.Thickness) && read.Number("Diameter", item.Diameter) &&
        read.Number("Width", item.Width) && read.Number("Height", item.Height) &&
        read.Integer("Mintage", item.Mintage) && read.Text("Edge", item.Edge) &&
        read.Integer("MintMark", mintMark) && read.Text("Country", item.Country) &&
        read.Text("Description", description, MaxCatalogueDescriptionChars) &&
        read.Text("ObverseDesc", item.ObverseDesc) && read.Text("ReverseDesc", item.ReverseDesc) &&
        read.Text("Artist", item.Artist) && read.Integer("weight", item.Relevance);
    if (!members)
        return false;
    // The text is bounded already, and so is the work of splitting it.
    item.Description = SplitTextLines(description);
    if (item.Description.size() > MaxCatalogueDescriptionLines)
        return false;
    // Only the number 1 sets the flag; an absent member reads as 0 and clears it.
    item.MintMark = mintMark == 1;

    const QString server = QStringLiteral("https://") + (host.isEmpty() ? BuildConfig::ServerHost() : host);
    const QString thumbs = server + QStringLiteral("/lgw/Images_Thumbs/");
    const QString large = server + QStringLiteral("/lgw/Images_Large/");
    std::optional<QString> front, back, side, inBox;
    // All four names are read before the first picture is added, so an object refused here has
    // been given no pictures.
    if (!read.PictureName("PhotoFront", front) || !read.PictureName("PhotoBack", back) ||
        !read.PictureName("PhotoSide", side) || !read.PictureName("PhotoInBox", inBox))
        return false;
    // Pictures are appended, not replaced, so the item should come in without any.
    // ReadCatalogueAnswer passes a new one each time.
    const auto add = [&item](TPictureKind kind, const QString& url) {
        item.Pictures.push_back(std::make_unique<TCoverPicture>(kind, url));
    };
    // The front name yields two pictures from different folders. An object with only PhotoFront
    // and PhotoBack therefore gets three: thumbnail, obverse and reverse.
    if (front) {
        add(pkThumbnail, thumbs + *front);
        add(pkObverse, large + *front);
    }
    if (back)
        add(pkReverse, large + *back);
    if (side)
        add(pkSide, large + *side);
    if (inBox)
        add(pkInABox, large + *inBox);
    return true;
}

TCatalogueAnswer ReadCatalogueAnswer(const QString& text, const QString& host) {
    TCatalogueAnswer answer;
    // The size is tested before the text is scanned, converted to UTF-8 or parsed, so an oversized
    // answer costs none of that work.
    if (text.size() > MaxCatalogueAnswerChars) {
        answer.Status = TCatalogueAnswerStatus::TooLarge;
        return answer;
    }
    // The JSON parser reports blank text as an error, so without this test it would end up as
    // Unreadable instead of Empty.
    if (isBlank(text)) {
        answer.Status = TCatalogueAnswerStatus::Empty;
        return answer;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        answer.Status = TCatalogueAnswerStatus::Unreadable;
        answer.ParseError = error.errorString();
        return answer;
    }
    if (!document.isArray()) {
        answer.Status = TCatalogueAnswerStatus::NotAList;
        return answer;
    }
    const QJsonArray elements = document.array();
    if (elements.size() > MaxCatalogueItems) {
        answer.Status = TCatalogueAnswerStatus::TooManyItems;
        return answer;
    }
    answer.Status = TCatalogueAnswerStatus::Items;
    answer.Items.reserve(size_t(elements.size()));
    for (const QJsonValue& element : elements) {
        auto item = std::make_shared<TMetalAsset>();
        // isObject must be asked first: toObject gives an empty object for any other value, and
        // since absent members are allowed, that would pass as an item.
        if (element.isObject() && FillItemFromJSON(*item, element.toObject(), host))
            answer.Items.push_back(std::move(item));
        else
            ++answer.Refused;
    }
    return answer;
}

int CompareCatalogueItems(const TMetalAsset& a, const TMetalAsset& b, Qt::SortOrder order) {
    int result = a.Relevance < b.Relevance ? -1 : (a.Relevance > b.Relevance ? 1 : 0);
    // Each later key counts only while the earlier ones tie.
    if (result == 0)
        result = compareCell(a.Year, b.Year);
    if (result == 0)
        result = compareCell(a.WeightG, b.WeightG);
    // Negating the result reverses all keys at once, empty cells included. With equal relevance,
    // year 0 against 1999 gives -1 ascending and 1 descending, so the empty year comes last when
    // descending.
    return order == Qt::DescendingOrder ? -result : result;
}

void SortCatalogueItems(std::vector<std::shared_ptr<TMetalAsset>>& items, Qt::SortOrder order) {
    std::stable_sort(items.begin(), items.end(),
                     [order](const std::shared_ptr<TMetalAsset>& a, const std::shared_ptr<TMetalAsset>& b) {
                         // Equal items must give false here, as the sort requires a strict order.
                         // Both pointers are dereferenced, so the list may not contain null.
                         return CompareCatalogueItems(*a, *b, order) < 0;
                     });
}
