// SPDX-License-Identifier: GPL-3.0-or-later
// CSV export of the transactions view and of the category summary of a month.
#include "data/csv_export.h"

#include "base/format_float.h"
#include "base/windows_1252.h"
#include "data/data_module.h"
#include "import/csv_table.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringEncoder>

#include <functional>

#ifdef Q_OS_UNIX
#include <langinfo.h>
#endif

namespace {

// Three sections for positive, negative and zero amounts; the last gives the single blank.
const QString kAmountFormat = QStringLiteral(",0.00;-,0.00; ");

// Text ids of the header captions.
enum TextId {
    idDate = 30003,
    idCategory = 30004,
    idNotes = 30005,
    idIn = 30006,
    idOut = 30007,
    idYearMonth = 30008,
    idGroup = 30010,
    idType = 30011,
    idCount = 30012,
    idYtdIn = 30015,
    idYtdOut = 30016,
    idYtdNet = 30017,
};

// Writes every row of source from the first on; the row and the views' painting
// are given back afterwards, also after an error.
void exportRows(
    TDataSet &source, TCSVExportFile &file, const std::function<QStringList(TDataSet &)> &rowValues)
{
    // The position is remembered before the loop moves the cursor.
    const TDataSet::TBookmark remembered = source.Bookmark();
    source.DisableControls();
    // The guard also runs when WriteLine throws, so the cursor and painting come back after a
    // failed export. A bookmark no longer valid is skipped.
    const auto restore = qScopeGuard([&source, remembered] {
        if (source.BookmarkValid(remembered))
            source.GotoBookmark(remembered);
        source.EnableControls();
    });
    // An inactive source writes no rows, leaving only the header the caller wrote.
    if (!source.Active())
        return;
    for (source.First(); !source.Eof(); source.Next())
        file.WriteLine(rowValues(source));
}

QByteArray &codesetOverride()
{
    // Function-local static: empty until SetCSVExportCodeset sets it, then shared by every later
    // export.
    static QByteArray codeset;
    return codeset;
}

// What the C library reports for the C locale and for a locale that is not installed.
bool isPlainAscii(const QByteArray &codeset)
{
    const QByteArray name = codeset.toUpper();
    // Compared in upper case, so "us-ascii" also counts.
    return name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII" || name == "646";
}

QByteArray latin1WithQuestionMarks(const QString &text)
{
    // One byte per UTF-16 unit, each starting as "?". Units below 0x100 keep their value, so "€"
    // and each half of a surrogate pair become "?".
    QByteArray bytes(text.size(), '?');
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].unicode() < 0x100)
            bytes[i] = static_cast<char>(text[i].unicode());
    return bytes;
}

QByteArray exportCodeset()
{
    if (!codesetOverride().isEmpty())
        return codesetOverride();
#ifdef Q_OS_UNIX
    QByteArray localeName;
    // Takes the first non-empty of LC_ALL, LC_CTYPE and LANG. This is the order in which POSIX
    // lets them override each other.
    for (const char *variable : { "LC_ALL", "LC_CTYPE", "LANG" }) {
        localeName = qgetenv(variable);
        if (!localeName.isEmpty())
            break;
    }
    return LocaleCodeset(nl_langinfo(CODESET), localeName);
#else
    // Other platforms get no codeset, which EncodeCSVText writes as UTF-8.
    return QByteArray();
#endif
}

} // namespace

QString QuoteCSVValue(const QString &value, QChar separator)
{
    QString result = value;
    // Quotes are always doubled, but the check below looks at the original value: say "hi" becomes
    // "say ""hi""". A comma triggers quoting even when the separator is another character.
    result.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const bool needsQuotes = value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))
        || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char(','))
        || value.contains(separator);
    return needsQuotes ? QLatin1Char('"') + result + QLatin1Char('"') : result;
}

QString FormatCSVAmount(double value) { return FormatFloat(kAmountFormat, value); }

QByteArray LocaleCodeset(const QByteArray &langinfoCodeset, const QByteArray &localeName)
{
    if (!isPlainAscii(langinfoCodeset))
        return langinfoCodeset;
    // With an ASCII codeset and locale "de_DE.ISO-8859-1@euro", "@euro" is dropped and
    // "ISO-8859-1" returned. "C" has no dot and gives empty. Without '@', indexOf is -1 and left
    // keeps the whole name.
    const QByteArray name = localeName.left(localeName.indexOf('@'));
    const qsizetype dot = name.indexOf('.');
    return dot >= 0 ? name.mid(dot + 1) : QByteArray();
}

void SetCSVExportCodeset(const QByteArray &codeset) { codesetOverride() = codeset; }

QByteArray EncodeCSVText(const QString &text, const QByteArray &codeset)
{
    // Lower case without '-' and '_', so "UTF-8" becomes "utf8" and "ISO-8859-1" becomes
    // "iso88591".
    const QByteArray name = codeset.toLower().replace('-', "").replace('_', "");
    // isPlainAscii checks the name as given, before normalising.
    if (name.isEmpty() || isPlainAscii(codeset) || name == "utf8")
        return text.toUtf8();
    // The narrow no-break space of French amounts is missing from the 8-bit
    // code pages; the ordinary no-break space still reads as a separator.
    const QString eightBit = QString(text).replace(QChar(0x202F), QChar(0xA0));
    if (name == "cp1252" || name == "windows1252")
        return EncodeWindows1252(eightBit);
    if (name == "iso88591" || name == "latin1")
        return latin1WithQuestionMarks(eightBit);
    // Any other codeset name goes to Qt's converter. A name it does not know gives UTF-8 of the
    // unchanged text.
    QStringEncoder encoder(codeset.constData());
    if (!encoder.isValid())
        return text.toUtf8();
    return encoder.encode(eightBit);
}

// Separator and codeset are read once when the file is created, so every line of one file shares
// them.
struct TCSVExportFile::TPrivate {
    QFile File;
    QChar Separator = LocaleListSeparator();
    QByteArray Codeset = exportCodeset();
};

TCSVExportFile::TCSVExportFile(const QString &fileName)
    : d(new TPrivate)
{
    d->File.setFileName(fileName);
    // Truncate empties an existing file before writing.
    if (!d->File.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString message = d->File.errorString();
        // A throwing constructor never runs the destructor, so d is freed here.
        delete d;
        throw TCSVExportError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, message).toStdString());
    }
}

TCSVExportFile::~TCSVExportFile() { delete d; }

void TCSVExportFile::WriteLine(const QStringList &values)
{
    // Values are joined as given, so callers quote them with PrepareCSVValue first.
    const QByteArray line
        = EncodeCSVText(values.join(d->Separator), d->Codeset) + QByteArrayLiteral("\r\n");
    // A short write counts as a failure.
    if (d->File.write(line) != line.size())
        throw TCSVExportError(QStringLiteral("Cannot write to file \"%1\". %2")
                                  .arg(d->File.fileName(), d->File.errorString())
                                  .toStdString());
}

void TCSVExportFile::Close()
{
    // Buffered data reaches the file here; a failed flush throws before close.
    if (!d->File.flush())
        throw TCSVExportError(QStringLiteral("Cannot write to file \"%1\". %2")
                                  .arg(d->File.fileName(), d->File.errorString())
                                  .toStdString());
    d->File.close();
}

// Uses the same separator the export file joins with.
QString Tdm::PrepareCSVValue(const QString &s) { return QuoteCSVValue(s, LocaleListSeparator()); }

void Tdm::ExportTransactionsToFile(const QString &aFilename)
{
    // The file is created, and an old one emptied, before any row is read.
    TCSVExportFile file(aFilename);
    file.WriteLine({ Text(idDate), Text(idCategory), Text(idNotes), Text(idIn), Text(idOut) });
    exportRows(*tmTransactions, file, [](TDataSet &row) {
        return QStringList {
            PrepareCSVValue(
                FormatShortDate(row.FieldByName(QStringLiteral("tdate"))->AsDateTime())),
            PrepareCSVValue(row.FieldByName(QStringLiteral("name"))->AsString()),
            PrepareCSVValue(row.FieldByName(QStringLiteral("notes"))->AsString()),
            PrepareCSVValue(FormatCSVAmount(row.FieldByName(QStringLiteral("inflow"))->AsFloat())),
            PrepareCSVValue(FormatCSVAmount(row.FieldByName(QStringLiteral("outflow"))->AsFloat())),
        };
    });
    // Close runs only after all rows. An exception skips it, and the destructor then frees the
    // file.
    file.Close();
}

void Tdm::ExportCategoriesSummaryToFile(const QString &aFilename, TDateTime aDate)
{
    TCSVExportFile file(aFilename);
    file.WriteLine({ Text(idYearMonth), Text(idCategory), Text(idGroup), Text(idType),
        Text(idCount), Text(idIn), Text(idOut), Text(idYtdIn), Text(idYtdOut), Text(idYtdNet) });
    // Year and month of aDate, the same on every row.
    const QString month = ToQDate(aDate).toString(QStringLiteral("yyyy/MM"));
    auto amount = [](TDataSet &row, const char *field) {
        return PrepareCSVValue(FormatCSVAmount(row.FieldByName(QLatin1String(field))->AsFloat()));
    };
    // Type and count are written as bare numbers, without PrepareCSVValue.
    exportRows(*quCategories, file, [&](TDataSet &row) {
        return QStringList {
            PrepareCSVValue(month),
            PrepareCSVValue(row.FieldByName(QStringLiteral("name"))->AsString()),
            PrepareCSVValue(row.FieldByName(QStringLiteral("groupname"))->AsString()),
            QString::number(row.FieldByName(QStringLiteral("ctypeid"))->AsInteger()),
            QString::number(row.FieldByName(QStringLiteral("tcount"))->AsInteger()),
            amount(row, "inflow"),
            amount(row, "outflow"),
            amount(row, "inflowYTD"),
            amount(row, "outflowYTD"),
            amount(row, "YTDNet"),
        };
    });
    file.Close();
}
