// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings_store.h"

#include "base/private_files.h"
#include "base/windows_1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

const QString kCountKey = QStringLiteral("Count");
const QString kItemKeyPrefix = QStringLiteral("Item");
// Paths use backslashes: "Window\Main\Width" becomes section "Window\Main" and key "Width".
const QChar kPathSeparator = QLatin1Char('\\');

// The text as the file gives it back: one line, 8-bit characters only.
QString StorableText(QString text)
{
    // The parser splits at '\n', drops NULs and chops trailing CRs, so these characters become
    // spaces to keep the value on its line.
    for (QChar &character : text)
        if (character == QLatin1Char('\r') || character == QLatin1Char('\n')
            || character == QChar(0))
            character = QLatin1Char(' ');
    // The round trip makes the value in memory equal to what reading the written file would give
    // back.
    return DecodeWindows1252(EncodeWindows1252(text));
}

// "=" would end the key early and a leading "[" would open a section.
QString StorableKey(const QString &key)
{
    QString storable = StorableText(key).trimmed();
    storable.replace(QLatin1Char('='), QLatin1Char('_'));
    // Only a leading "[" is replaced; "a[b" stays as it is.
    if (storable.startsWith(QLatin1Char('[')))
        storable[0] = QLatin1Char('_');
    return storable;
}

QStringList PathParts(const QString &path)
{
    // Empty parts are skipped, so leading, trailing or doubled backslashes do not create empty
    // section or key names.
    return path.split(kPathSeparator, Qt::SkipEmptyParts);
}

QString StorableSection(const QStringList &parts)
{
    return StorableText(parts.join(kPathSeparator)).trimmed();
}

QString JoinPath(const QString &first, const QString &second)
{
    return first + kPathSeparator + second;
}

// The index of an "Item<i>" key written by the list writer, -1 for other keys.
int ItemIndexOfKey(const QString &key)
{
    // Case is ignored because the document matches keys without regard to case.
    if (!key.startsWith(kItemKeyPrefix, Qt::CaseInsensitive))
        return -1;
    const QString digits = key.mid(kItemKeyPrefix.size());
    bool ok = false;
    const int index = digits.toInt(&ok);
    // The round trip rejects forms that toInt accepts: "Item01" parses to 1, but "1" differs from
    // "01", so it gives -1, as does "Item+1".
    return ok && index >= 0 && QString::number(index) == digits ? index : -1;
}

// The leading decimal part of "<root>\<i>..." below root, -1 for other sections.
int ItemIndexOfSection(const QString &section, const QString &itemRoot)
{
    // With root "Items", section "Items\3\Name" leaves "3\Name" and gives 3; the root itself,
    // "Items", gives -1.
    const QString prefix = itemRoot + kPathSeparator;
    if (!section.startsWith(prefix, Qt::CaseInsensitive))
        return -1;
    const QString rest = section.mid(prefix.size());
    return ItemIndexOfKey(kItemKeyPrefix + rest.section(kPathSeparator, 0, 0));
}

std::optional<int> ParseInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> ParseBooleanWord(const QString &text)
{
    static const QStringList trueWords
        = { QStringLiteral("TRUE"), QStringLiteral("YES"), QStringLiteral("Y") };
    static const QStringList falseWords
        = { QStringLiteral("FALSE"), QStringLiteral("NO"), QStringLiteral("N") };
    const QString word = text.trimmed();
    // Words are tried before numbers: "yes" is true, "2" is true by the number rule, "abc" gives
    // the default.
    if (trueWords.contains(word, Qt::CaseInsensitive))
        return true;
    if (falseWords.contains(word, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

// Cuts before the character that would cross the limit, so the bytes stay UTF-8.
QByteArray CutUtf8(QByteArray bytes, int maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype end = maxBytes;
    // UTF-8 continuation bytes have the form 10xxxxxx; for "abé" (61 62 C3 A9) with a limit of 3,
    // byte 3 is A9, so end moves to 2 and "ab" stays.
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

} // namespace

QString TSettingsStore::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/')
        + kFileName;
}

TSettingsStore::TSettingsStore(const QString &filePath)
    : m_filePath(filePath)
{
    QFile file(m_filePath);
    // With no file the store starts empty and without error; a file that cannot be read leaves it
    // empty and keeps the error text.
    if (!file.exists())
        return;
    if (file.open(QIODevice::ReadOnly))
        m_document = TIniDocument::Parse(file.readAll());
    else
        m_errorString = file.errorString();
}

TSettingsStore::~TSettingsStore()
{
    // Outside an update Changed flushes at once, so this catches an unfinished update scope or a
    // flush that failed; a failure here is not reported.
    if (m_dirty)
        Flush();
}

QString TSettingsStore::ReadString(const QString &path, const QString &defaultValue) const
{
    const QString *value = FindValue(path);
    return value ? *value : defaultValue;
}

void TSettingsStore::WriteString(const QString &path, const QString &value)
{
    StoreValue(path, StorableText(value));
}

int TSettingsStore::ReadInteger(const QString &path, int defaultValue) const
{
    const QString *value = FindValue(path);
    // A value that is not a decimal integer gives the default, just like a missing one.
    return value ? ParseInteger(*value).value_or(defaultValue) : defaultValue;
}

void TSettingsStore::WriteInteger(const QString &path, int value)
{
    StoreValue(path, QString::number(value));
}

bool TSettingsStore::ReadBoolean(const QString &path, bool defaultValue) const
{
    const QString *value = FindValue(path);
    if (!value)
        return defaultValue;
    if (const std::optional<bool> word = ParseBooleanWord(*value))
        return *word;
    if (const std::optional<int> number = ParseInteger(*value))
        return *number != 0;
    return defaultValue;
}

void TSettingsStore::WriteBoolean(const QString &path, bool value)
{
    StoreValue(path, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

QStringList TSettingsStore::ReadStringList(const QString &path) const
{
    const QString section = SectionOfList(path);
    if (section.isEmpty())
        return {};
    const QString *countText = m_document.Find(section, kCountKey);
    const int storedCount = countText ? ParseInteger(*countText).value_or(0) : 0;
    int lastStoredItem = -1;
    for (const QString &key : m_document.Keys(section))
        lastStoredItem = std::max(lastStoredItem, ItemIndexOfKey(key));
    // Count is capped by the highest Item<i> key present: Count=10 with Item0 to Item2 gives 3
    // items, and a missing Item1 reads as an empty string; a negative Count gives no items.
    const int count = std::min(storedCount, lastStoredItem + 1);

    QStringList items;
    for (int i = 0; i < count; ++i) {
        const QString *item = m_document.Find(section, kItemKeyPrefix + QString::number(i));
        items.append(item ? *item : QString());
    }
    return items;
}

void TSettingsStore::WriteStringList(const QString &path, const QStringList &items)
{
    const QString section = SectionOfList(path);
    if (section.isEmpty())
        return;
    const int count = static_cast<int>(items.size());
    // Existing keys keep their place; the Set calls go straight to the document, so the single
    // Changed below writes the whole list at once.
    m_document.Set(section, kCountKey, QString::number(count));
    for (int i = 0; i < count; ++i)
        m_document.Set(section, kItemKeyPrefix + QString::number(i), StorableText(items[i]));
    // Keys returns a copy, so removing during the loop is fine; writing 2 items over 5 removes
    // Item2 to Item4, while Count and other keys give -1 and stay.
    for (const QString &key : m_document.Keys(section))
        if (ItemIndexOfKey(key) >= count)
            m_document.Remove(section, key);
    Changed();
}

QString TSettingsStore::ReadUtf8String(const QString &path, const QString &defaultValue) const
{
    const QString *value = FindValue(path);
    if (!value)
        return defaultValue;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Reverse of WriteUtf8String: the stored text is encoded as Windows-1252 and those bytes are
    // decoded as UTF-8; bytes that are not valid UTF-8 give an empty string, not the default.
    const QString text = decoder.decode(EncodeWindows1252(*value));
    return decoder.hasError() ? QString() : text;
}

void TSettingsStore::WriteUtf8String(const QString &path, const QString &value)
{
    // The byte limit applies to the UTF-8 form, cut on a character boundary.
    const QByteArray bytes = CutUtf8(value.toUtf8(), kUtf8MaxBytes);
    StoreValue(path, StorableText(DecodeWindows1252(bytes)));
}

bool TSettingsStore::ValueStored(const QString &path) const { return FindValue(path) != nullptr; }

void TSettingsStore::DeleteValue(const QString &path)
{
    const Location location = SplitPath(path);
    // Changed runs only when something was removed, so deleting a missing value writes nothing.
    if (location.IsValid() && m_document.Remove(location.section, location.key))
        Changed();
}

void TSettingsStore::WriteList(
    const QString &listPath, const QString &itemRoot, int count, const ItemWriter &writeItem)
{
    // Count goes to listPath\Count and item i to itemRoot\i; sections left over from a longer list
    // stay in the file, and ReadList ignores them by the count.
    TUpdateScope scope(*this);
    WriteInteger(JoinPath(listPath, kCountKey), count);
    for (int i = 0; i < count; ++i)
        writeItem(i, JoinPath(itemRoot, QString::number(i)));
}

int TSettingsStore::ReadList(
    const QString &listPath, const QString &itemRoot, const ItemReader &readItem) const
{
    // The root is normalised the same way section names are, so it matches them.
    const QString root = StorableSection(PathParts(itemRoot));
    int lastStoredItem = -1;
    for (const QString &section : m_document.SectionNames())
        lastStoredItem = std::max(lastStoredItem, ItemIndexOfSection(section, root));
    // Count=4 with sections Items\0 and Items\1 only gives 2 items.
    const int count = std::min(ReadInteger(JoinPath(listPath, kCountKey), 0), lastStoredItem + 1);
    for (int i = 0; i < count; ++i)
        readItem(i, JoinPath(itemRoot, QString::number(i)));
    // A negative stored Count gives 0 instead of a negative result.
    return std::max(count, 0);
}

void TSettingsStore::BeginUpdate() { ++m_updateDepth; }

void TSettingsStore::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored; in nested updates only the outermost
    // end flushes.
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_dirty)
        Flush();
}

bool TSettingsStore::Flush()
{
    if (!m_dirty)
        return true;
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // A folder created here gets mode 0700.
    if (!MakePrivatePath(folder)) {
        m_errorString = QStringLiteral("Cannot create the folder %1").arg(folder);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(m_filePath);
    // The new contents go into a file only the owner can read, before they are written.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(m_document.Serialize()) < 0
        || !file.commit()) {
        m_errorString = file.errorString();
        return false;
    }
    // Dirty is cleared only after success, so the next change or the destructor tries a failed
    // flush again.
    m_dirty = false;
    m_errorString.clear();
    return true;
}

TSettingsStore::Location TSettingsStore::SplitPath(const QString &path)
{
    QStringList parts = PathParts(path);
    if (parts.isEmpty())
        return {};
    // The last part is the key: "Width" goes into kDefaultSection, "Window\Width" into section
    // "Window", and a section that trims to empty also falls back to kDefaultSection.
    const QString key = StorableKey(parts.takeLast());
    const QString section = parts.isEmpty() ? kDefaultSection : StorableSection(parts);
    return { section.isEmpty() ? kDefaultSection : section, key };
}

QString TSettingsStore::SectionOfList(const QString &path)
{
    // A list uses its whole path as the section; an empty path gives an empty name, and then both
    // list methods do nothing.
    return StorableSection(PathParts(path));
}

const QString *TSettingsStore::FindValue(const QString &path) const
{
    const Location location = SplitPath(path);
    return location.IsValid() ? m_document.Find(location.section, location.key) : nullptr;
}

void TSettingsStore::StoreValue(const QString &path, const QString &value)
{
    const Location location = SplitPath(path);
    if (!location.IsValid())
        return;
    m_document.Set(location.section, location.key, value);
    Changed();
}

void TSettingsStore::Changed()
{
    m_dirty = true;
    // Outside an update every single change rewrites the whole file.
    if (m_updateDepth == 0)
        Flush();
}
