// SPDX-License-Identifier: GPL-3.0-or-later
// Every built-in language file holds every text of the English one, with the
// same placeholders in the same order.
#include "i18n/language_file.h"
#include "i18n/translator.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const char *const kLanguages[] = { "ar-sy", "da-dk", "de-de", "el-gr", "es", "et-ee", "fr-ca",
    "fr-fr", "he-il", "hr", "hr-hr", "hu-hu", "id-id", "it-it", "lt-lt", "lv-lv", "nb-no", "nl",
    "pl-pl", "pt", "pt-br", "ro-ro", "ru", "tr-tr", "uk", "zh-cn" };

// Builds the resource path from a code, e.g. "fr-ca" becomes ":/languages/LNG_FR_CA";
// GetTranslator is called first and its result is not used here.
QString resourceOf(const QString &language)
{
    GetTranslator();
    return QStringLiteral(":/languages/LNG_")
        + language.toUpper().replace(QLatin1Char('-'), QLatin1Char('_'));
}

QStringList placeholders(const QString &text)
{
    // Matches "%s", "%d" and the four written characters backslash r backslash n, so "Deleted %d
    // of %s\r\n" yields ["%d", "%s", "\r\n"]; comparing the lists checks count and order alike.
    static const QRegularExpression pattern(QStringLiteral("%[sd]|\\\\r\\\\n"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

// The two lists run in parallel: entries[i] holds the parsed lines of sections[i], both in file
// order.
struct TTexts {
    QStringList sections;
    QList<QList<TLanguageEntry>> entries;
};

TTexts read(const QString &language)
{
    TTexts texts;
    for (const TLanguageSection &section :
        ParseLanguageFileSections(ReadLanguageFileLines(resourceOf(language)))) {
        texts.sections << section.name;
        QList<TLanguageEntry> entries;
        for (const QString &line : section.lines)
            entries << ParseLanguageEntry(line);
        texts.entries << entries;
    }
    return texts;
}

} // namespace

TEST(BuiltInLanguages, EveryFileHasEveryEnglishTextWithItsPlaceholders)
{
    const TTexts english = read(QStringLiteral("en"));
    // Makes sure the English reference really was read, so the comparisons below are not against
    // an empty file.
    ASSERT_GT(english.sections.size(), 15);
    for (const char *code : kLanguages) {
        const QString language = QLatin1String(code);
        SCOPED_TRACE(code);
        ASSERT_TRUE(GetTranslator()->IsResourceLanguageFileAvailable(language));
        const TTexts translated = read(language);
        // Section names must match in the same order, which lets entries be paired by index below.
        ASSERT_EQ(translated.sections, english.sections);
        for (int s = 0; s < english.sections.size(); ++s) {
            const auto &expected = english.entries[s];
            const auto &actual = translated.entries[s];
            ASSERT_EQ(actual.size(), expected.size()) << english.sections[s].toStdString();
            for (int e = 0; e < expected.size(); ++e) {
                // Entries are paired by position, so an id that exists but sits elsewhere still
                // fails.
                EXPECT_EQ(actual[e].id, expected[e].id);
                EXPECT_NE(actual[e].id, 0);
                if (expected[e].text.isEmpty())
                    continue; // the translator's address in the credits
                EXPECT_FALSE(actual[e].text.isEmpty()) << actual[e].id;
                EXPECT_EQ(placeholders(actual[e].text), placeholders(expected[e].text))
                    << actual[e].id << ": " << actual[e].text.toStdString();
                // QString::count counts non-overlapping "&&" pairs, so "&&&&" counts as two, and
                // each language must have as many as English.
                EXPECT_EQ(actual[e].text.count(QStringLiteral("&&")),
                    expected[e].text.count(QStringLiteral("&&")))
                    << actual[e].id << ": " << actual[e].text.toStdString();
            }
        }
    }
}

// Buttons read "OK" as the desktop's own dialogs do, and deleted files go to
// the Trash, not to another system's bin.
TEST(BuiltInLanguages, ButtonsSayOKAndFilesGoToTheTrash)
{
    // Unlike the first test, English itself is checked here too.
    QStringList languages { QStringLiteral("en") };
    for (const char *code : kLanguages)
        languages << QLatin1String(code);
    for (const QString &language : languages) {
        SCOPED_TRACE(language.toStdString());
        for (const auto &section : read(language).entries) {
            for (const TLanguageEntry &entry : section) {
                // Ampersands are dropped and spaces trimmed, so "&Ok " becomes "Ok", which matches
                // case-insensitively and then fails the exact check.
                const QString plain = QString(entry.text).remove(QLatin1Char('&')).trimmed();
                if (plain.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0) {
                    EXPECT_EQ(plain, QStringLiteral("OK")) << entry.id;
                }
                // Only the English file is searched for that wording.
                if (language == QLatin1String("en")) {
                    EXPECT_FALSE(entry.text.contains(QLatin1String("Recycle Bin"))) << entry.id;
                }
            }
        }
    }
}
