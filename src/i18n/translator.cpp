// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/translator.h"

#include "i18n/installer_language.h"
#include "i18n/locale_ids.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <optional>

// Outside any namespace, as Q_INIT_RESOURCE requires: the language files are
// compiled into the core library, which is static, so nothing registers them
// unless a function asks for them by name.
static void InitLanguageResources() { Q_INIT_RESOURCE(languages); }

namespace {

// An empty folder stays empty, so AddPathFirst and AddPathLast reject it. "lang" becomes "lang/",
// and "lang/" is returned unchanged.
QString WithTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// An empty path is refused before the filesystem is asked. QFileInfo also answers for ":/..."
// paths, so this same check is used for the built-in resource files.
bool IsExistingFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

// The function-local static is initialised only once, and thread-safely, so the resources are
// registered a single time however many translators are created.
void EnsureLanguageResources()
{
    static const bool initialised = [] {
        InitLanguageResources();
        return true;
    }();
    Q_UNUSED(initialised);
}

} // namespace

// A new translator starts at the user-default id 1024 with the language "default", so nothing is
// read until SetLanguage receives another code.
TLingwellTranslator::TLingwellTranslator(const QString &appName)
    : FCurrentLocale(kUserDefaultLocaleId)
    , FAppName(appName)
{
    EnsureLanguageResources();
}

// FLanguage is set before the walk so that each Translate reads the new language. If reading
// throws, the objects not yet reached keep their old texts, while FLanguage already holds the new
// code.
void TLingwellTranslator::SetLanguage(const QString &value)
{
    FLanguage = value;
    // A copy, so that an object destroyed by its own translation does not
    // disturb the walk; such an object is skipped.
    const QList<ITranslatable *> forms = FTranslatedForms;
    for (ITranslatable *form : forms) {
        if (IsRegistered(form))
            Translate(form);
    }
}

// Duplicates are checked after the separator is added, so "x" and "x/" are one entry. A folder
// already in the list keeps its place.
void TLingwellTranslator::AddPathFirst(const QString &folder)
{
    const QString path = WithTrailingSeparator(folder);
    if (!path.isEmpty() && !FPathList.contains(path))
        FPathList.prepend(path);
}

void TLingwellTranslator::AddPathLast(const QString &folder)
{
    const QString path = WithTrailingSeparator(folder);
    if (!path.isEmpty() && !FPathList.contains(path))
        FPathList.append(path);
}

// Lines whose id did not parse arrive with id 0, and the object decides what to do with them. If
// reading the file throws, no entries and no PostTranslate reach o, but o stays registered.
void TLingwellTranslator::Translate(ITranslatable *o)
{
    if (!o)
        return;
    // Registered before the file is read, so an object whose first pass
    // failed is still reached by the next change of language.
    if (!IsRegistered(o))
        FTranslatedForms.append(o);
    const QStringList lines = GetTranslateStrings(o->GetTranslateSectionName());
    for (const QString &line : lines) {
        const TLanguageEntry entry = ParseLanguageEntry(line);
        o->Translate(entry.id, entry.text);
    }
    o->PostTranslate();
}

// Translate adds each object only once, so removeAll removes at most one entry.
void TLingwellTranslator::RemoveForm(ITranslatable *o) { FTranslatedForms.removeAll(o); }

bool TLingwellTranslator::IsRegistered(const ITranslatable *o) const
{
    return FTranslatedForms.contains(o);
}

// An empty aLang stands for the current language; "de" stays "de".
QString TLingwellTranslator::OrCurrent(const QString &aLang) const
{
    return aLang.isEmpty() ? FLanguage : aLang;
}

// With folders "/a/" and "/b/" and language "de", the method tries "/a/de.lng" and then
// "/b/de.lng". It returns "/b/de.lng" when neither exists. A given aPath gets no separator added
// and no existence check.
QString TLingwellTranslator::GetFileName(const QString &aLang, const QString &aPath) const
{
    const QString fileName = OrCurrent(aLang) + QStringLiteral(".lng");
    if (!aPath.isEmpty())
        return aPath + fileName;
    QString tried;
    for (const QString &folder : FPathList) {
        tried = folder + fileName;
        if (IsExistingFile(tried))
            return tried;
    }
    return tried;
}

// Only the first dash is replaced: "a-b-c" becomes "A_B-C".
QString TLingwellTranslator::GetResourceLanguageName(const QString &aLang) const
{
    QString name = OrCurrent(aLang).toUpper();
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        name[dash] = QLatin1Char('_');
    return name;
}

QString TLingwellTranslator::GetResourceLanguageFileName(const QString &aLang) const
{
    return QStringLiteral("LNG_") + GetResourceLanguageName(aLang);
}

// "pt-br" gives ":/languages/LNG_PT_BR".
QString TLingwellTranslator::ResourcePath(const QString &aLang) const
{
    return QStringLiteral(":/languages/") + GetResourceLanguageFileName(aLang);
}

bool TLingwellTranslator::IsResourceLanguageFileAvailable(const QString &aLang) const
{
    return IsExistingFile(ResourcePath(aLang));
}

// A file in the folder list takes precedence over the built-in resource of the same language.
TTranlationLanguageFileType TLingwellTranslator::GetTranslationType(const QString &aLanguage) const
{
    if (IsExistingFile(GetFileName(aLanguage)))
        return tlftFile;
    if (IsResourceLanguageFileAvailable(aLanguage))
        return tlftResource;
    return tlftNotAvailable;
}

bool TLingwellTranslator::IsTranslationAvailable(const QString &aLanguage) const
{
    return GetTranslationType(aLanguage) != tlftNotAvailable;
}

// The comparison with kNoTranslationLanguage is exact and case-sensitive. When neither a file nor
// a resource exists, list keeps whatever the caller put in it.
void TLingwellTranslator::GetLanguageFile(const QString &aLanguage, QStringList &list) const
{
    // The built-in texts need no file, so falling back to them cannot fail.
    if (OrCurrent(aLanguage) == kNoTranslationLanguage)
        return;
    const QString file = GetFileName(aLanguage);
    if (IsExistingFile(file))
        list = ReadLanguageFileLines(file);
    else if (IsResourceLanguageFileAvailable(aLanguage))
        list = ReadLanguageFileLines(ResourcePath(aLanguage));
}

// The content is cleared first, so a read that throws leaves it empty instead of holding the
// previous language's sections.
void TLingwellTranslator::LoadLanguageFile()
{
    FLanguageFileContent.clear();
    QStringList lines;
    GetLanguageFile(FLanguage, lines);
    FLanguageFileContent = ParseLanguageFileSections(lines);
}

// The file is read again on every call, once per object during a SetLanguage walk, so edits on
// disk show up at the next pass.
QStringList TLingwellTranslator::GetTranslateStrings(const QString &name)
{
    LoadLanguageFile();
    if (const QStringList *lines = FindLanguageSection(FLanguageFileContent, name))
        return *lines;
    if (const QStringList *lines
        = FindLanguageSection(FLanguageFileContent, kDefaultLanguageSection))
        return *lines;
    return {};
}

// 2055 gives "de-ch". A locale with no country gives just "de". An id that LocaleForId does not
// know gives an empty string.
QString TLingwellTranslator::GetLanguageForLocale(int locale, bool addCountry) const
{
    const QString language = MyGetLocaleStr(locale, lstIsoLanguageName, QString());
    if (!addCountry || language.isEmpty())
        return language;
    const QString country = MyGetLocaleStr(locale, lstIsoCountryName, QString());
    return country.isEmpty() ? language : language + QLatin1Char('-') + country;
}

QString TLingwellTranslator::GetDefaultLanguage() const
{
    return GetLanguageForLocale(FCurrentLocale, true);
}

QString TLingwellTranslator::GetDefaultCountry() const
{
    return MyGetLocaleStr(FCurrentLocale, lstIsoCountryName, QString());
}

// The id stored by the installer wins; without one, FCurrentLocale (1024) is used.
int TLingwellTranslator::GetInstallerLocale() const
{
    return ReadInstallerLocaleId(FAppName).value_or(FCurrentLocale);
}

// For 2055, the method tries "de-ch" first and then "de", and returns the first that has a file or
// a resource.
QString TLingwellTranslator::AvailableLanguageForLocale(int locale) const
{
    for (const bool withCountry : { true, false }) {
        const QString code = GetLanguageForLocale(locale, withCountry);
        if (!code.isEmpty() && IsTranslationAvailable(code))
            return code;
    }
    return QString();
}

// The installer's locale is tried before the user's. If neither has a translation, the result is
// "default", which reads no file.
QString TLingwellTranslator::GetDefaultAvailableLanguage() const
{
    QString language = AvailableLanguageForLocale(GetInstallerLocale());
    if (language.isEmpty())
        language = AvailableLanguageForLocale(FCurrentLocale);
    return language.isEmpty() ? kNoTranslationLanguage : language;
}

// When a native name is missing, the code takes its place. With captionCountry the caption has the
// form "code - language ( country )"; without it, "code - language".
TMyLocaleInfo TLingwellTranslator::GetMyLocaleInfo(int localeId, bool captionCountry) const
{
    TMyLocaleInfo info;
    info.LocaleID = localeId;
    info.Language = MyGetLocaleStr(localeId, lstIsoLanguageName, QString());
    info.Country = MyGetLocaleStr(localeId, lstIsoCountryName, QString());
    const QString languageName = MyGetLocaleStr(localeId, lstNativeLanguageName, info.Language);
    if (captionCountry) {
        const QString countryName = MyGetLocaleStr(localeId, lstNativeCountryName, info.Country);
        info.CountryLanguage = info.Language + QLatin1Char('-') + info.Country;
        info.Caption
            = QStringLiteral("%1 - %2 ( %3 )").arg(info.Language, languageName, countryName);
    } else {
        info.CountryLanguage = info.Language;
        info.Caption = QStringLiteral("%1 - %2").arg(info.Language, languageName);
    }
    return info;
}

// Empty when no folder has been added. AddPathFirst decides which folder comes first.
QString TLingwellTranslator::GetPathToWrite() const
{
    return FPathList.isEmpty() ? QString() : FPathList.first();
}

// The default value is returned for an id LocaleForId does not know, and also when the requested
// string comes out empty.
QString TLingwellTranslator::MyGetLocaleStr(
    int locale, TLocaleStringType type, const QString &defaultValue) const
{
    const std::optional<QLocale> qlocale = LocaleForId(locale);
    if (!qlocale)
        return defaultValue;
    QString value;
    switch (type) {
    case lstIsoLanguageName:
        value = LanguageCodeOf(*qlocale);
        break;
    case lstIsoCountryName:
        value = CountryCodeOf(*qlocale);
        break;
    case lstNativeLanguageName:
        value = PlainNativeLanguageName(*qlocale);
        break;
    case lstNativeCountryName:
        value = qlocale->nativeTerritoryName();
        break;
    }
    return value.isEmpty() ? defaultValue : value;
}

namespace {

// The static is built on first use, so the name can be set before any translator exists.
QString &TranslatorAppName()
{
    static QString name;
    return name;
}

std::unique_ptr<TLingwellTranslator> &TranslatorInstance()
{
    static std::unique_ptr<TLingwellTranslator> translator;
    return translator;
}

} // namespace

void SetTranslatorAppName(const QString &name) { TranslatorAppName() = name; }

// The application name is read only when the translator is created; a later SetTranslatorAppName
// does not change it. The program folder is added only when a QCoreApplication exists, because
// applicationDirPath needs one. No object is registered yet, so this SetLanguage only stores the
// language.
TLingwellTranslator *GetTranslator()
{
    std::unique_ptr<TLingwellTranslator> &translator = TranslatorInstance();
    if (!translator) {
        translator = std::make_unique<TLingwellTranslator>(TranslatorAppName());
        if (QCoreApplication::instance())
            translator->AddPathLast(QCoreApplication::applicationDirPath());
        translator->SetLanguage(translator->GetDefaultAvailableLanguage());
    }
    return translator.get();
}

// Creates the translator first if none exists yet.
void AddTranslatorPath(const QString &folder) { GetTranslator()->AddPathFirst(folder); }

// The registered objects are forgotten along with the translator. The next GetTranslator builds a
// new one and picks its language afresh.
void DestroyTranslator() { TranslatorInstance().reset(); }
