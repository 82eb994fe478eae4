// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ui_hooks.h"

#include "base/application_identity.h"
#include "base/message_answers.h"
#include "data/data_module.h"
#include "ui/dialogs/approve_transactions_window.h"
#include "ui/dialogs/db_password_dialog.h"
#include "ui/dialogs/initial_setup_dialog.h"
#include "ui/dialogs/welcome_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>

#include <utility>
#include <vector>

namespace {

// Only the icon bits of the flags are looked at; an icon value not listed here, or none at all,
// gives a box without an icon.
QMessageBox::Icon iconOf(int flags)
{
    switch (flags & MessageBoxFlags::IconMask) {
    case MessageBoxFlags::IconError:
        return QMessageBox::Critical;
    case MessageBoxFlags::IconQuestion:
        return QMessageBox::Question;
    case MessageBoxFlags::IconWarning:
        return QMessageBox::Warning;
    case MessageBoxFlags::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The buttons of the flags, in the order they are shown, with their answers.
std::vector<std::pair<QMessageBox::StandardButton, int>> buttonsOf(int flags)
{
    using B = QMessageBox;
    // Only the button bits are looked at, and any value not listed, none included, gives a single
    // Ok button. Example: OkCancel with DefaultButton2 shows Ok then Cancel, and Cancel becomes
    // the default in ShowMessageBox.
    switch (flags & MessageBoxFlags::ButtonMask) {
    case MessageBoxFlags::OkCancel:
        return { { B::Ok, MessageBoxResult::Ok }, { B::Cancel, MessageBoxResult::Cancel } };
    case MessageBoxFlags::YesNoCancel:
        return { { B::Yes, MessageBoxResult::Yes }, { B::No, MessageBoxResult::No },
            { B::Cancel, MessageBoxResult::Cancel } };
    case MessageBoxFlags::YesNo:
        return { { B::Yes, MessageBoxResult::Yes }, { B::No, MessageBoxResult::No } };
    default:
        return { { B::Ok, MessageBoxResult::Ok } };
    }
}

// Gives the id of the program's own text for a standard button, read through the data module's
// Text in ShowMessageBox; Yes, No and Cancel have ids of their own, and every other button, Ok
// among them, shares the last id.
int buttonTextId(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return 30084;
    case QMessageBox::No:
        return 30085;
    case QMessageBox::Cancel:
        return 30087;
    default:
        return 30086;
    }
}

} // namespace

TUiHooks::TUiHooks() = default;

TUiHooks::~TUiHooks() = default;

int TUiHooks::ShowMessageBox(const QString &text, int flags, const QString &caption)
{
    // A box without a caption of its own is titled with the program's name.
    const QString title = caption.isEmpty() ? kApplicationTitle : caption;
    // Built with NoButton so that only the buttons added below appear, in buttonsOf's order.
    QMessageBox box(
        iconOf(flags), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    const auto buttons = buttonsOf(flags);
    for (const auto &[button, answer] : buttons) {
        QPushButton *added = box.addButton(button);
        // Qt names its standard buttons in English; the program's language names them here.
        if (FDm)
            added->setText(FDm->Text(buttonTextId(button)));
    }
    // DefaultButton2 picks the second button. With the single Ok button, index 1 lies past the
    // end, the check below skips it and Qt's own default stays.
    const size_t defaultIndex = (flags & MessageBoxFlags::DefaultButton2) ? 1 : 0;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].first);
    box.exec();
    // The same list from buttonsOf is matched back, so each button shown has exactly one answer;
    // clickedButton is null when no button was clicked, and then nothing matches.
    QAbstractButton *clicked = box.clickedButton();
    for (const auto &[button, answer] : buttons) {
        if (clicked && clicked == box.button(button))
            return answer;
    }
    // A box left without any button gives the answer AnswerWhenClosed derives from the flags.
    return AnswerWhenClosed(flags);
}

QString TUiHooks::BrowseForFolder(const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder);
}

void TUiHooks::OpenUrl(const QString &address) { QDesktopServices::openUrl(QUrl(address)); }

void TUiHooks::OpenDocument(const QString &pathOrAddress)
{
    // A scheme of one letter is a drive letter, not an address.
    const QUrl address(pathOrAddress);
    // Examples: a path with a drive letter parses with a scheme of one letter and opens as a local
    // file; a plain path has an empty scheme and also opens as a file; an address with a scheme
    // such as https opens as given.
    const bool isAddress = address.scheme().size() > 1;
    QDesktopServices::openUrl(isAddress ? address : QUrl::fromLocalFile(pathOrAddress));
}

bool TUiHooks::AskDatabasePassword(
    QString &password, const QString &notice, const QString &fileName, const QString &alias)
{
    return TfmDBPassword::GetPassword(
        password, QApplication::activeWindow(), notice, fileName, alias);
}

int TUiHooks::Welcome(TBudgetFile &budgetFile, QString &backup, int dialogType)
{
    if (!FDm)
        return wcLeft;
    return TfmWelcome::doWelcome(
        *FDm, budgetFile, backup, dialogType, QApplication::activeWindow());
}

std::vector<int> TUiHooks::ApproveTransactions(const std::vector<TTransaction *> &occurrences)
{
    if (!FDm)
        return {};
    return TfmApproveTransactions::ShowForApprove(occurrences, *FDm, QApplication::activeWindow());
}

bool TUiHooks::GetInitialCategories(const std::function<bool(const QString &name)> &nameExists,
    const std::function<int(TCategory &category)> &addCategory)
{
    // The type column names the types as the data module does.
    const QString expense = FDm ? FDm->Text(30037) : QStringLiteral("Expense");
    const QString income = FDm ? FDm->Text(30036) : QStringLiteral("Income");
    // Without a data module, the type names fall back to these fixed English words.
    return TfmInitialSetup::GetInitialCategories(
        nameExists, addCategory, expense, income, QApplication::activeWindow());
}

// One dialog lives across calls: the first call with done < total creates it and sets the wait
// cursor, later calls update label, maximum and value, and a call with done >= total destroys it.
// Example: (t, 0, 3), (t, 1, 3), (t, 3, 3) shows, advances, then closes.
void TUiHooks::ShowProgress(const QString &text, int done, int total)
{
    if (done >= total) {
        // A final call with no dialog open, such as total 0 from the start, changes nothing, so
        // the cursor is restored exactly as often as it was set.
        if (FProgress) {
            FProgress.reset();
            QApplication::restoreOverrideCursor();
        }
        return;
    }
    if (!FProgress) {
        // No cancel button: each step is one whole file, left as it was or done.
        FProgress = std::make_unique<QProgressDialog>(
            text, QString(), 0, total, QApplication::activeWindow());
        FProgress->setWindowModality(Qt::WindowModal);
        FProgress->setMinimumDuration(0);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    FProgress->setLabelText(text);
    // The maximum is set on every call so that a total that changes between calls is followed; the
    // minimum stays 0.
    FProgress->setMaximum(total);
    // Being modal, it is drawn here, before the work goes on on this thread.
    FProgress->setValue(done);
}
