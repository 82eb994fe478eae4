// SPDX-License-Identifier: GPL-3.0-or-later
// The program's settings: one INI file per user, addressed by paths such as
// "launches" or "Backup\HistoryList\My Finances".
//
// A path is split at "\" only ("/" is an ordinary character): the last part is
// the key, the parts before it joined with "\" are the section, and a path
// without "\" lives in the section "DM". Empty parts are dropped, so
// "fmMain\" + "\Chart1_Width" is "fmMain\Chart1_Width". Section and key names
// compare without regard to letter case; values keep their case.
//
// The file is Windows-1252 text and every write is on disk when the call
// returns, unless a TUpdateScope is open: then the file is written once when
// the outermost scope closes. Writes are atomic (a complete file or the old one).
//
// A value is kept as the file holds it: characters outside the code page read
// back as "?", and line breaks and NUL characters, which a line of the file
// cannot hold, read back as blanks. So are keys and section names, and in a key
// "=" and a leading "[" become "_", so that every key reads back as written.
#pragma once

#include "base/ini_document.h"

#include <QString>
#include <QStringList>

#include <functional>

class TSettingsStore {
public:
    static inline const QString kFileName = QStringLiteral("hearth_ledger_lite.ini");
    static inline const QString kDefaultSection = QStringLiteral("DM");

    // hearth_ledger_lite.ini in the application's configuration folder
    // (~/.config/hearthledger-lite/ on Linux).
    static QString DefaultFilePath();

    // Reads the file when it exists; a missing or unreadable file is an empty store.
    explicit TSettingsStore(const QString &filePath);
    // Writes what a failed flush or an unclosed update scope left unwritten.
    ~TSettingsStore();
    TSettingsStore(const TSettingsStore &) = delete;
    TSettingsStore &operator=(const TSettingsStore &) = delete;

    QString FilePath() const { return m_filePath; }

    QString ReadString(const QString &path, const QString &defaultValue = QString()) const;
    void WriteString(const QString &path, const QString &value);

    // Decimal digits, blanks around them allowed. A value that is no number in
    // the integer range (or is empty) gives the default.
    int ReadInteger(const QString &path, int defaultValue = 0) const;
    void WriteInteger(const QString &path, int value);

    // "TRUE", "YES", "Y" are true and "FALSE", "NO", "N" false, in any letter
    // case; any other value is read as an integer, non-zero being true; a value
    // that is neither (or is empty) gives the default. Written as "TRUE"/"FALSE".
    bool ReadBoolean(const QString &path, bool defaultValue = false) const;
    void WriteBoolean(const QString &path, bool value);

    // The whole path names the list's section, which holds "Count" and one key
    // "Item<i>" per item (0-based). A missing "Count" is an empty list; a missing
    // item reads as empty, but items past the last one stored are not invented.
    // Writing removes every "Item<i>" with i at or past the new count.
    QStringList ReadStringList(const QString &path) const;
    void WriteStringList(const QString &path, const QStringList &items);

    // Text stored as its UTF-8 bytes, one character per byte, so that it
    // survives the 8-bit file. Cut to 255 bytes at most, never inside a
    // character. A stored value that is not valid UTF-8 reads as empty.
    QString ReadUtf8String(const QString &path, const QString &defaultValue = QString()) const;
    void WriteUtf8String(const QString &path, const QString &value);
    static constexpr int kUtf8MaxBytes = 255;

    bool ValueStored(const QString &path) const;
    void DeleteValue(const QString &path);

    // A list of records: the count goes to "<listPath>\Count" and each item i
    // reads or writes its own values under itemPath "<itemRoot>\<i>", e.g. the
    // budget files: listPath "DBFiles", itemRoot "BudgetFile", values
    // "BudgetFile\0\FileName", "BudgetFile\0\Alias", ...
    // Writing does not remove items stored past the new count; reading stops
    // at the stored count (or after the last item whose section exists, so a
    // damaged count cannot run away). ReadList returns the number of items read.
    using ItemWriter = std::function<void(int index, const QString &itemPath)>;
    using ItemReader = std::function<void(int index, const QString &itemPath)>;
    void WriteList(
        const QString &listPath, const QString &itemRoot, int count, const ItemWriter &writeItem);
    int ReadList(
        const QString &listPath, const QString &itemRoot, const ItemReader &readItem) const;

    // Collects the writes made while it lives and writes the file once at its
    // end. Scopes nest; the outermost one writes.
    class TUpdateScope {
    public:
        explicit TUpdateScope(TSettingsStore &store)
            : m_store(store)
        {
            m_store.BeginUpdate();
        }
        ~TUpdateScope() { m_store.EndUpdate(); }
        TUpdateScope(const TUpdateScope &) = delete;
        TUpdateScope &operator=(const TUpdateScope &) = delete;

    private:
        TSettingsStore &m_store;
    };
    void BeginUpdate();
    void EndUpdate();

    // Writes the file when something changed since the last successful write.
    // False when the file or its folder could not be written; ErrorString() says why.
    bool Flush();
    QString ErrorString() const { return m_errorString; }

private:
    struct Location {
        QString section;
        QString key;
        bool IsValid() const { return !key.isEmpty(); }
    };
    static Location SplitPath(const QString &path);
    static QString SectionOfList(const QString &path);

    const QString *FindValue(const QString &path) const;
    void StoreValue(const QString &path, const QString &value);
    void Changed();

    QString m_filePath;
    TIniDocument m_document;
    int m_updateDepth = 0;
    bool m_dirty = false;
    QString m_errorString;
};
