// SPDX-License-Identifier: GPL-3.0-or-later
// Settings > Language: the list of languages, the switch between them and the
// translation editor.
#include "base/settings_store.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "i18n/language_choices.h"
#include "i18n/translation_sender.h"
#include "i18n/translator.h"
#include "ui/dialogs/self_translate_window.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/date_box.h"
#include "update/update_addresses.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Sent with a translation to tell us which program it was made for.
const QString kTranslationProduct = QStringLiteral("hlg-lite");
const QString kTranslationProgramVersion = QStringLiteral("1.9.3.0");

// Items of the language menu that are rebuilt carry 0; the editor's item 1.
constexpr int kLanguageItemTag = 0;

} // namespace

void TfmMain::RebuildLanguageMenu()
{
    for (QAction *item : mnLanguage->actions()) {
        if (item->data().toInt() == kLanguageItemTag) {
            mnLanguage->removeAction(item);
            delete item;
        }
    }
    const QList<TLanguageChoice> languages = MenuLanguages(*GetTranslator());
    if (languages.isEmpty())
        return;
    mnLanguage->addSeparator()->setData(kLanguageItemTag);
    const QString current = GetTranslator()->Language();
    for (const TLanguageChoice &language : languages) {
        QAction *item = mnLanguage->addAction(LeftToRightCaption(language.Caption));
        item->setData(kLanguageItemTag);
        item->setToolTip(language.Code);
        item->setCheckable(true);
        item->setChecked(language.Code.compare(current, Qt::CaseInsensitive) == 0);
        const QString code = language.Code;
        connect(item, &QAction::triggered, this, [this, code] { SwitchLanguage(code); });
    }
}

void TfmMain::SwitchLanguage(const QString &l)
{
    TLingwellTranslator &translator = *GetTranslator();
    const QString previous = translator.Language();
    if (l.isEmpty() || l == previous)
        return;
    try {
        translator.SetLanguage(l);
    } catch (const std::exception &error) {
        // A file that cannot be read must not leave the windows half in one
        // language and the setting pointing at it.
        try {
            translator.SetLanguage(previous);
        } catch (const std::exception &) {
        }
        ShowMessageBox(
            QString::fromStdString(error.what()), MessageBoxFlags::IconError | MessageBoxFlags::Ok);
        return;
    }
    if (TSettingsStore *store = Storage())
        store->WriteString(QStringLiteral("language"), translator.Language());
    // The built-in category and schedule kind names are translated texts.
    FDm.LoadCategories();
    FDm.LoadScheduleTypes();
    RefreshAllCombos(nullptr, 0);
    // The charts' legends and titles are drawn from texts when they are built.
    MarkDirty(DirtyFlag::Overview, true);
    // Once the grids have measured their new titles.
    QTimer::singleShot(0, this, &TfmMain::growToDesignedWidth);
}

void TfmMain::AddEditTranslation()
{
    QString chosen;
    TfmSelfTranslate::ShowSelfTranslate(GetTranslator()->Language(), kTranslationProduct,
        kTranslationProgramVersion, chosen, ConfiguredTranslationSendAddress(), this);
    SwitchLanguage(chosen);
}

void TfmMain::PostTranslate()
{
    updateEditMenu();
    const bool rightToLeft = IsRightToLeftLanguage(GetTranslator()->Language());
    QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Month and day names follow the language; dates keep the system's format.
    TDateBox::ApplyLanguageToCalendars();
    fitSideBarToTexts();
}

void TfmMain::fitSideBarToTexts()
{
    // The side bar keeps its designed width unless the texts of a language
    // need more: the quick-add panel's type buttons share one line.
    const char *designed = "designedWidth";
    if (!paSideBar->property(designed).isValid())
        paSideBar->setProperty(designed, paSideBar->width());
    QLayout *sheet = tsAddTransaction->layout();
    int typesRow = 0;
    for (int i = 0; i < sheet->count(); ++i) {
        QLayout *row = sheet->itemAt(i)->layout();
        if (!row || row->indexOf(rbOutFlow) < 0)
            continue;
        typesRow = row->spacing() * (row->count() - 1);
        for (QWidget *button : { rbOutFlow, rbInFlow, rbRefund })
            typesRow += button->sizeHint().width();
    }
    const QMargins sheetMargins = sheet->contentsMargins();
    const QMargins barMargins = paSideBar->layout()->contentsMargins();
    const int needed = typesRow + sheetMargins.left() + sheetMargins.right() + barMargins.left()
        + barMargins.right() + 2 * pcAdd->frameWidth();
    // The help panel's button and its close button share one line too.
    QLayout *help = paHelp->layout();
    const int helpRow = BitBtn2->sizeHint().width() + sbClose->sizeHint().width() + help->spacing()
        + help->contentsMargins().left() + help->contentsMargins().right() + barMargins.left()
        + barMargins.right();
    paSideBar->setFixedWidth(std::max({ paSideBar->property(designed).toInt(), needed, helpRow }));
}

void TfmMain::growToDesignedWidth()
{
    // Texts of another language may need a wider window than the last.
    if (isMaximized() || isFullScreen())
        return;
    const int wanted = designedSize().width();
    if (width() < wanted)
        resize(wanted, height());
}
