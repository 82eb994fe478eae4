// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/format_float.h"
#include "data/data_set.h"
#include "data/data_set_private.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Appended after the short date when a date-time field has a non-zero time part and no
// DisplayFormat.
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// Wraps the value's text in single quotes for exception messages.
std::string quoted(const QVariant &value) { return "'" + value.toString().toStdString() + "'"; }

bool isText(const QVariant &value) { return value.typeId() == QMetaType::QString; }

// Numbers typed by users and files may use the locale's decimal separator.
double numberFromText(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    // The C-locale form with a dot is tried first, then the user's locale; *ok reports whether
    // either one parsed.
    double number = trimmed.toDouble(ok);
    if (!*ok)
        number = QLocale().toDouble(trimmed, ok);
    return number;
}

// Integers and booleans are read directly. Doubles round to the nearest whole number, halves away
// from zero (2.5 gives 3, -2.5 gives -3). Text is parsed as a whole number after trimming, so
// "1.5" throws instead of rounding.
qint64 integerFrom(const QVariant &value)
{
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return StoredInteger(value);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Non-finite values and magnitudes of at least 9.2e18 are rejected, which keeps llround
        // inside the qint64 range.
        if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
            throw std::out_of_range("Integer value out of range: " + quoted(value));
        return std::llround(number);
    }
    case QMetaType::QString: {
        const qint64 integer = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(quoted(value) + " is not a valid integer value");
        return integer;
    }
    default: {
        const qint64 integer = value.toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(quoted(value) + " is not a valid integer value");
        return integer;
    }
    }
}

// Dates become TDateTime numbers and text goes through numberFromText. Other types use QVariant's
// own conversion, and anything that fails throws std::invalid_argument.
double numberFrom(const QVariant &value)
{
    bool ok = false;
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
        return StoredNumber(value);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return static_cast<double>(StoredInteger(value));
    case QMetaType::QString:
        number = numberFromText(value.toString(), &ok);
        break;
    case QMetaType::QDate:
        return DateTimeFromQDate(value.toDate());
    case QMetaType::QDateTime:
        return DateTimeFromQDateTime(value.toDateTime());
    default:
        number = value.toDouble(&ok);
    }
    if (!ok)
        throw std::invalid_argument(quoted(value) + " is not a valid number");
    return number;
}

TDateTime dateTimeFrom(const QVariant &value)
{
    // Text must be an ISO date or date-time; any other value goes through numberFrom, so a plain
    // number is taken as a TDateTime itself.
    if (isText(value)) {
        bool ok = false;
        const TDateTime dateTime = IsoTextToDateTime(value.toString(), &ok);
        if (!ok)
            throw std::invalid_argument(quoted(value) + " is not a valid date");
        return dateTime;
    }
    return numberFrom(value);
}

// Range check for the narrow integer fields; the result is always stored as int. Example: 70000
// for ftWord throws std::out_of_range, while 65535 is stored as int 65535.
QVariant checkedInteger(qint64 value, qint64 lowest, qint64 highest)
{
    if (value < lowest || value > highest)
        throw std::out_of_range("Value " + std::to_string(value) + " is out of the field's range");
    return QVariant(static_cast<int>(value));
}

// Money keeps four decimals. Halves round away from zero, also when the
// product lands a hair below the half (1.00005 * 10000 = 10000.4999...).
double roundCurrency(double value)
{
    const double scaled = value * 10000.0;
    double rounded = std::round(scaled);
    // Worked through: 1.00005 scales to 10000.4999..., which std::round makes 10000. Its fraction
    // lies within 1e-6 of 0.5, so it becomes floor + 1 = 10001, giving 1.0001. Negative values go
    // to ceil - 1 instead.
    const double fraction = std::fabs(scaled - std::trunc(scaled));
    if (std::fabs(fraction - 0.5) < 1e-6)
        rounded = scaled > 0 ? std::floor(scaled) + 1 : std::ceil(scaled) - 1;
    return rounded / 10000.0;
}

QString dateTimeText(TFieldType type, TDateTime value, const QString &displayFormat)
{
    // A DisplayFormat applies as a Qt format to the whole date-time. Without one, ftDate shows
    // only the date, and ftDateTime adds the time only when the time is non-zero.
    if (!displayFormat.isEmpty())
        return ToQDateTime(value).toString(displayFormat);
    QString text = FormatShortDate(value);
    if (type == TFieldType::ftDateTime && TimeOf(value) != 0)
        text += QLatin1Char(' ') + ToQDateTime(value).time().toString(kTimeFormat);
    return text;
}

} // namespace

// Storage kind of each type, used by StoredInteger, StoredNumber and the sort. Booleans count as
// integers and dates as numbers.
TValueKind ValueKindOf(TFieldType type)
{
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftSmallint:
    case TFieldType::ftLargeint:
    case TFieldType::ftBoolean:
        return TValueKind::Integer;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
        return TValueKind::Number;
    case TFieldType::ftString:
        return TValueKind::Text;
    case TFieldType::ftUnknown:
        break;
    }
    return TValueKind::Other;
}

TField::TField(TDataSet *dataSet, int index, QString name, TFieldType type, int size)
    : FDataSet(dataSet)
    , FIndex(index)
    , FName(std::move(name))
    , FType(type)
    , FSize(size)
{
}

QVariant TField::Coerce(const QVariant &value) const
{
    // Invalid and null values give null before any conversion. Whitespace-only text then clears
    // every non-text field.
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (FType != TFieldType::ftString && isText(value) && value.toString().trimmed().isEmpty())
        return QVariant();
    switch (FType) {
    case TFieldType::ftInteger:
        // An int already fits the 32-bit range, so it is passed through without a range check.
        if (value.typeId() == QMetaType::Int)
            return value;
        return checkedInteger(integerFrom(value), std::numeric_limits<qint32>::min(),
            std::numeric_limits<qint32>::max());
    case TFieldType::ftWord:
        return checkedInteger(integerFrom(value), 0, 65535);
    case TFieldType::ftSmallint:
        return checkedInteger(integerFrom(value), -32768, 32767);
    case TFieldType::ftLargeint:
        return QVariant(static_cast<qlonglong>(integerFrom(value)));
    case TFieldType::ftBoolean:
        // "true" and "false" are accepted in any letter case. Other text goes through integerFrom,
        // so "1" gives true and "yes" throws.
        if (isText(value)) {
            const QString text = value.toString().trimmed();
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        return QVariant(integerFrom(value) != 0);
    case TFieldType::ftFloat:
        return QVariant(numberFrom(value));
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return QVariant(roundCurrency(numberFrom(value)));
    case TFieldType::ftDate:
        // DateOf drops the time part, so a date field only ever holds whole days.
        return QVariant(DateOf(dateTimeFrom(value)));
    case TFieldType::ftDateTime:
        // A double is taken as an already valid TDateTime and kept unchanged.
        if (value.typeId() == QMetaType::Double)
            return value;
        return QVariant(dateTimeFrom(value));
    case TFieldType::ftString: {
        if (isText(value)) {
            // The QString is read in place and returned unchanged when it fits. A Size of 0 or
            // less means no limit. Example: with Size 3, "abcdef" is stored as "abc".
            const QString &text = *static_cast<const QString *>(value.constData());
            return FSize > 0 && text.size() > FSize ? QVariant(text.left(FSize)) : value;
        }
        // Non-text values are converted to text first and then cut to Size, so int 12345 with Size
        // 3 is stored as "123".
        QString text = value.toString();
        if (FSize > 0)
            text.truncate(FSize);
        return QVariant(text);
    }
    case TFieldType::ftUnknown:
        break;
    }
    return value;
}

bool TField::SameValue(const QVariant &a, const QVariant &b) const
{
    // Null equals only null.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    switch (ValueKindOf(FType)) {
    case TValueKind::Integer:
        // Comparing as qint64 makes int 1 and bool true equal. Number kinds compare the exact
        // doubles, and text falls to QVariant equality.
        return StoredInteger(a) == StoredInteger(b);
    case TValueKind::Number:
        return StoredNumber(a) == StoredNumber(b);
    case TValueKind::Text:
    case TValueKind::Other:
        break;
    }
    return a == b;
}

// ---- Reading ----------------------------------------------------------------

const QVariant &TField::Cell() const
{
    // Returned by reference, so it must outlive the call. It is used when no row is active or the
    // row has no cell at this field's index.
    static const QVariant null;
    const TDataSet::Row *row = FDataSet->ActiveRow();
    if (!row || FIndex >= static_cast<int>(row->size()))
        return null;
    return (*row)[FIndex];
}

QVariant TField::Value() const { return Cell(); }

bool TField::IsNull() const { return !Cell().isValid(); }

int TField::AsInteger() const { return static_cast<int>(AsLargeInt()); }

qint64 TField::AsLargeInt() const
{
    const QVariant &value = Cell();
    // A null cell reads as 0. A float cell of 2.5 reads as 3, and text that is not an integer
    // throws std::invalid_argument.
    return value.isValid() ? integerFrom(value) : 0;
}

double TField::AsFloat() const
{
    const QVariant &value = Cell();
    return value.isValid() ? numberFrom(value) : 0.0;
}

TDateTime TField::AsDateTime() const
{
    const QVariant &value = Cell();
    // A null cell reads as the TDateTime value 0.0.
    return value.isValid() ? dateTimeFrom(value) : 0.0;
}

QString TField::AsString() const
{
    const QVariant &value = Cell();
    if (!value.isValid())
        return QString();
    // Text cells are returned as stored. Numbers use FormatFloat with an empty format, and dates
    // use the short date format rather than DisplayFormat.
    if (isText(value))
        return *static_cast<const QString *>(value.constData());
    switch (FType) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return FormatFloat(QString(), StoredNumber(value));
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
        return dateTimeText(FType, StoredNumber(value), QString());
    case TFieldType::ftBoolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

bool TField::AsBoolean() const
{
    const QVariant &value = Cell();
    if (!value.isValid())
        return false;
    // Text cells go through Coerce, so the same words and numbers as on write are accepted and any
    // other text throws.
    if (isText(value))
        return Coerce(value).toBool();
    return value.toBool();
}

// ---- Writing ----------------------------------------------------------------

void TField::SetValue(const QVariant &value)
{
    // EditRow is null outside edit and insert state. Coerce runs before the assignment, so a
    // failed conversion leaves the cell unchanged.
    TDataSet::Row *row = FDataSet->EditRow();
    if (!row)
        throw std::logic_error(
            "Data set " + FDataSet->objectName().toStdString() + " is not in edit or insert mode");
    (*row)[FIndex] = Coerce(value);
}

// ---- Display ----------------------------------------------------------------

QString TField::DisplayText() const { return DisplayTextOf(Cell()); }

QString TField::DisplayTextOf(const QVariant &value) const
{
    // OnGetText also receives null values, so it decides what a null shows.
    if (OnGetText)
        return OnGetText(*this, value);
    if (!value.isValid())
        return QString();
    switch (FType) {
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftSmallint:
    case TFieldType::ftLargeint:
        // Integers use DisplayFormat through FormatFloat only when one is set; otherwise they show
        // plain digits.
        if (DisplayFormat.isEmpty())
            return QString::number(StoredInteger(value));
        return FormatFloat(DisplayFormat, static_cast<double>(StoredInteger(value)));
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return FormatFloat(DisplayFormat, StoredNumber(value));
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
        return dateTimeText(FType, StoredNumber(value), DisplayFormat);
    case TFieldType::ftBoolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftString:
    case TFieldType::ftUnknown:
        break;
    }
    // Strings and unknown types show QVariant's own text.
    return value.toString();
}
