// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/update_addresses.h"

#include "base/settings_store.h"
#include "base/utilities.h"
#include "update/update_integrity.h"

#include <QHostAddress>

namespace {

// Each platform has its own download, hence its own version file with that
// download's hash.
#ifdef Q_OS_WIN
const QString kVersionPath = QStringLiteral("hlg-lite.ver");
const QString kSetupPath = QStringLiteral("downloads/hearthledger_lite.exe");
const QString kSetupName = QStringLiteral("hearthledger_lite_temp.exe");
#else
// These names are relative to the vendor web site; MakeUpdateSource joins them to it.
const QString kVersionPath = QStringLiteral("hlg-lite-linux.ver");
const QString kSetupPath = QStringLiteral("downloads/hearthledger_lite-linux");
const QString kSetupName = QStringLiteral("hearthledger_lite_temp");
#endif
const QString kProductPath = QStringLiteral("free");

} // namespace

QString ProgramVersion() { return QStringLiteral(HL_VERSION); }

QString ConfiguredUpdateAddress()
{
    const QString address = QStringLiteral(HL_UPDATE_ADDRESS).trimmed();
    // An empty address stays empty rather than becoming "/", and the callers read empty as "no
    // update address".
    return address.isEmpty() ? address : IncludeTrailingPathDelimiter(address);
}

QString VendorWebSite(const TSettingsStore &storage)
{
    // A setting that exists but is blank also falls back to the default, not only a missing one.
    QString site = storage.ReadString(UpdateKeys::WebSite, kDefaultWebSite).trimmed();
    if (site.isEmpty())
        site = kDefaultWebSite;
    if (!site.endsWith(QLatin1Char('/')))
        site += QLatin1Char('/');
    return site;
}

QString VendorWebSite(const TSettingsStore *storage)
{
    // The default is returned as it is, since it already ends in "/".
    return storage ? VendorWebSite(*storage) : kDefaultWebSite;
}

QString UpdatePublicKey(const TSettingsStore &storage)
{
    // The stored setting wins over the build setting, and both win over the built-in key.
    const QString key = storage.ReadString(UpdateKeys::UpdatePublicKey).trimmed();
    if (!key.isEmpty())
        return key;
    const QString built = QStringLiteral(HL_UPDATE_PUBLIC_KEY).trimmed();
    return built.isEmpty() ? kDefaultUpdatePublicKey : built;
}

bool IsAllowedUpdateAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A host name that is not an IP literal gives a null QHostAddress and is refused.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

TUpdateSource MakeUpdateSource(const QString &webSite, const QString &installedProgram)
{
    // An empty site gives empty addresses and no setup arguments; CheckForUpdate then asks no one.
    if (webSite.trimmed().isEmpty())
        return { ProgramVersion(), {}, {}, {}, {}, {} };
    const QString site = IncludeTrailingPathDelimiter(webSite);
    // SpecialParams hold the "setup" and installed-name arguments that RunSetupStart expects after
    // the program name.
    return {
        ProgramVersion(),
        site + kVersionPath,
        site + kSetupPath,
        { QStringLiteral("setup"), installedProgram },
        kSetupName,
        site + kProductPath,
    };
}
