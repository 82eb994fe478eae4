// SPDX-License-Identifier: GPL-3.0-or-later
// The translator: reads the language file of the current language and hands
// every registered window (and the data module) the entries of its section.
// Language files in the translator's folders override or add to the languages
// built into the program; a language with neither leaves the built-in English
// texts of the windows in force.
#pragma once

#include "i18n/language_file.h"
#include "i18n/translatable.h"

#include <QList>
#include <QString>
#include <QStringList>

enum TTranlationLanguageFileType { tlftFile, tlftResource, tlftNotAvailable };

struct TMyLocaleInfo {
    int LocaleID = 0;
    QString Language; // lower-case ISO 639 code
    QString Country; // lower-case ISO 3166 code
    QString CountryLanguage; // the language code to use: "de-ch" or "de"
    QString Caption; // menu text: "de - Deutsch ( Schweiz )" or "de - Deutsch"
};

// The strings MyGetLocaleStr can give.
enum TLocaleStringType {
    lstIsoLanguageName, // lower-case ISO 639 code
    lstIsoCountryName, // lower-case ISO 3166 code
    lstNativeLanguageName, // the language's own name for itself
    lstNativeCountryName, // the country's name in the locale's language
};

// The language code that means "no language file".
inline const QString kNoTranslationLanguage = QStringLiteral("default");

class TLingwellTranslator {
public:
    explicit TLingwellTranslator(const QString &appName);

    TLingwellTranslator(const TLingwellTranslator &) = delete;
    TLingwellTranslator &operator=(const TLingwellTranslator &) = delete;

    QString Language() const { return FLanguage; }
    // Sets the language and translates every registered object again, in
    // registration order. Errors reading the file reach the caller.
    void SetLanguage(const QString &value);

    // Folders where language files are looked for, in order; each ends in "/".
    const QStringList &PathList() const { return FPathList; }
    // Puts folder first unless it is in the list already.
    void AddPathFirst(const QString &folder);
    // Puts folder last unless it is in the list already.
    void AddPathLast(const QString &folder);

    // One translation pass for o; registers o for later passes, also when
    // reading the file fails. Does nothing for nullptr.
    void Translate(ITranslatable *o);
    // Forgets o; objects call it when they are destroyed.
    void RemoveForm(ITranslatable *o);

    // An empty aLang means the current language. With aPath: aPath + aLang +
    // ".lng". Without: the first such file that exists in the folder list, or
    // the last one tried when none does (empty when the list is empty).
    QString GetFileName(const QString &aLang = QString(), const QString &aPath = QString()) const;
    // "pt-br" -> "PT_BR".
    QString GetResourceLanguageName(const QString &aLang = QString()) const;
    // "pt-br" -> "LNG_PT_BR".
    QString GetResourceLanguageFileName(const QString &aLang = QString()) const;
    bool IsResourceLanguageFileAvailable(const QString &aLang = QString()) const;
    TTranlationLanguageFileType GetTranslationType(const QString &aLanguage) const;
    bool IsTranslationAvailable(const QString &aLanguage) const;

    // Fills list with the lines of the language's file, or of its built-in
    // resource when there is no file; leaves list alone when neither exists
    // and for kNoTranslationLanguage.
    void GetLanguageFile(const QString &aLanguage, QStringList &list) const;
    // Parses the current language's file (or resource) into the content.
    void LoadLanguageFile();
    // Loads the file afresh; the entry lines of section name, else those of
    // "---default---", else none.
    QStringList GetTranslateStrings(const QString &name);

    // "de" or, with addCountry, "de-ch"; empty for an id no locale answers to.
    QString GetLanguageForLocale(int locale, bool addCountry) const;
    // Language and country of the user's default locale ("de-de").
    QString GetDefaultLanguage() const;
    QString GetDefaultCountry() const;
    // The locale id the installer stored; the user's default when none.
    int GetInstallerLocale() const;
    // The installer's language, else the user's, each with its country first,
    // that has a translation; else "default".
    QString GetDefaultAvailableLanguage() const;
    TMyLocaleInfo GetMyLocaleInfo(int localeId, bool captionCountry) const;
    // The folder edited language files are written to: the first of the list.
    QString GetPathToWrite() const;
    QString MyGetLocaleStr(int locale, TLocaleStringType type, const QString &defaultValue) const;

private:
    // The built-in resource of a language, as a Qt resource path.
    QString ResourcePath(const QString &aLang) const;
    QString OrCurrent(const QString &aLang) const;
    // The code with country, else the language alone, when it has a translation.
    QString AvailableLanguageForLocale(int locale) const;
    bool IsRegistered(const ITranslatable *o) const;

    QString FLanguage = kNoTranslationLanguage;
    int FCurrentLocale;
    QString FAppName;
    QList<ITranslatable *> FTranslatedForms;
    TLanguageFileContent FLanguageFileContent;
    QStringList FPathList;
};

// Remembers the application name for the translator still to be created.
void SetTranslatorAppName(const QString &name);
// The one translator, created on first call: the program's own folder is its
// last folder and its language is GetDefaultAvailableLanguage.
TLingwellTranslator *GetTranslator();
// Puts folder first in the translator's folder list unless it is there.
void AddTranslatorPath(const QString &folder);
// Destroys the translator at program end (tests use it to start afresh).
void DestroyTranslator();
