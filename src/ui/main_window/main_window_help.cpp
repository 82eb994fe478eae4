// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu's commands.
#include "base/settings_store.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/help_window.h"
#include "ui/main_window/main_window.h"
#include "update/update_addresses.h"

#include <QTabWidget>
#include <QUrlQuery>

void TfmMain::OnlineHelp()
{
    QUrl address(VendorWebSite(Storage()) + QStringLiteral("gettips"));
    QUrlQuery query;
    // setQuery replaces any query the vendor address already carried, so the opened address always
    // ends with the single version item built here.
    query.addQueryItem(QStringLiteral("version"), ProgramVersion());
    address.setQuery(query);
    OpenUrl(address.toString());
}

void TfmMain::SubmitBugReport() { OpenUrl(VendorWebSite(Storage()) + QStringLiteral("feedback")); }

// The topic follows the page shown when the command runs, so the same menu item opens different
// pages of the help.
void TfmMain::ShowDocumentation() { TfmHelp::ShowTopic(CurrentHelpTopic(), this); }

void TfmMain::ShowAbout() { TfmAbout::ShowAbout(VendorWebSite(Storage()), this); }

QString TfmMain::CurrentHelpTopic() const
{
    // Page indices 0 to 3 each have a topic; any other index falls back to the getting-started
    // topic, including -1, which QTabWidget reports when it has no pages.
    switch (pcMain->currentIndex()) {
    case 0:
        return HelpTopic::Transactions;
    case 1:
        return HelpTopic::Recurring;
    case 2:
        return HelpTopic::Categories;
    case 3:
        return HelpTopic::Reports;
    default:
        return HelpTopic::GettingStarted;
    }
}
