// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include "app/application_identity.h"
#include "app/data_module.h"
#include "app/user_hooks.h"
#include "app/utilities.h"
#include "ui/budget_file_manager.h"
#include "ui/dialog_helpers.h"
#include "ui/set_db_password_dialog.h"

#include <QApplication>
#include <QMenuBar>
#include <QTabWidget>

namespace {

// The keys under which the translator sends this window's texts. Each one is paired with its
// default English text in FTexts.
enum TextId {
    idCategories = 29012,
    idExit = 29024,
    idFile = 29031,
    idOpenCurrent = 29048,
    idOpenManager = 29049,
    idOverview = 29051,
    idRecurring = 29055,
    idSetPassword = 29062,
    idTransactions = 29075,
    idPasswordSet = 29099,
};

} // namespace

TfmMain::TfmMain(Tdm &dm, QWidget *parent)
    : QMainWindow(parent)
    , FDm(dm)
    , FTexts({
          { idCategories, QStringLiteral("Categories") },
          { idExit, QStringLiteral("E&xit") },
          { idFile, QStringLiteral("File") },
          { idOpenCurrent, QStringLiteral("Open current") },
          { idOpenManager, QStringLiteral("Open File Manager...") },
          { idOverview, QStringLiteral("Overview") },
          { idRecurring, QStringLiteral("Recurring") },
          { idSetPassword, QStringLiteral("Set Password...") },
          { idTransactions, QStringLiteral("Transactions") },
          { idPasswordSet, QStringLiteral("New password has been set for current database.") },
      })
{
    setObjectName(QStringLiteral("fmMain"));
    buildMenus();
    buildPages();
    // The menus and pages must exist before applyTexts sets their texts.
    applyTexts();
    // Once registered, a later change of language reaches Translate.
    RegisterWithTranslator(this);
    resize(704, 594);
    CenterOnScreen(this);
    UpdateWindowTitle();
    // When the program is started a second time, this window is brought forward.
    connect(&FDm, &Tdm::AnotherInstanceStarted, this, &TfmMain::bringToFront);
}

TfmMain::~TfmMain() { UnregisterFromTranslator(this); }

void TfmMain::buildMenus()
{
    File1 = menuBar()->addMenu(QString());
    File1->setObjectName(QStringLiteral("File1"));
    mnOpenManager = File1->addAction(QString(), this, &TfmMain::OpenFileManager);
    mnOpenManager->setObjectName(QStringLiteral("mnOpenManager"));
    File1->addSeparator();
    Connect1 = File1->addAction(QString(), this, &TfmMain::OpenCurrent);
    Connect1->setObjectName(QStringLiteral("Connect1"));
    File1->addSeparator();
    SetPassword1 = File1->addAction(QString(), this, &TfmMain::SetPassword);
    SetPassword1->setObjectName(QStringLiteral("SetPassword1"));
    File1->addSeparator();
    Exit1 = File1->addAction(QString(), this, &QWidget::close);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    // Each time the menu opens, its items are matched to the connection again, because a file can
    // be opened or lost between two uses.
    connect(File1, &QMenu::aboutToShow, this, &TfmMain::updateFileMenu);
    updateFileMenu();
}

void TfmMain::buildPages()
{
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsAllTransactions = new QWidget(pcMain);
    tsSchedule = new QWidget(pcMain);
    tsTransactionsByCategory = new QWidget(pcMain);
    tsTotal = new QWidget(pcMain);
    tsAllTransactions->setObjectName(QStringLiteral("tsAllTransactions"));
    tsSchedule->setObjectName(QStringLiteral("tsSchedule"));
    tsTransactionsByCategory->setObjectName(QStringLiteral("tsTransactionsByCategory"));
    tsTotal->setObjectName(QStringLiteral("tsTotal"));
    for (QWidget *page : { tsAllTransactions, tsSchedule, tsTransactionsByCategory, tsTotal })
        pcMain->addTab(page, QString());
    pcMain->setCurrentIndex(0);
    setCentralWidget(pcMain);
}

void TfmMain::updateFileMenu()
{
    const bool connected = FDm.CheckConnection();
    // Open current is offered only while no file is connected, and Set Password only while one is.
    Connect1->setVisible(!connected);
    SetPassword1->setEnabled(connected);
}

void TfmMain::OpenFileManager()
{
    // The budget file manager is given the current file, and a null result means it was left
    // without a choice.
    TBudgetFile *chosen = TfmBudgetFileManager::GetBudgetFile(FDm, FDm.CurrentBudgetFile, this);
    // Leaving the manager with no current file ends the program. Leaving it while a file is
    // current only reloads that file.
    if (!chosen && !FDm.CurrentBudgetFile) {
        TerminateApplication();
        return;
    }
    if (chosen) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The transaction views are off while the database changes. If the change throws, the
        // cursor and the views are restored before the exception travels on to the application's
        // error box.
        SuspendDataViews();
        try {
            FDm.ChangeDatabaseTo(chosen);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            ReloadAfterBudgetFileChange();
            throw;
        }
        QApplication::restoreOverrideCursor();
    }
    ReloadAfterBudgetFileChange();
}

void TfmMain::OpenCurrent() { ReloadAfterBudgetFileChange(); }

void TfmMain::SetPassword()
{
    // Without a connection there is no database to protect, so nothing runs, not even the reload.
    if (!FDm.CheckConnection())
        return;
    QString newPassword;
    if (TfmSetDBPassword::GetPassword(newPassword, this) && FDm.SetDBPassword(newPassword))
        ShowMessageBox(FTexts[idPasswordSet], MessageBoxFlags::IconInformation);
    // The reload runs whether the password was set, refused or the dialog was left.
    ReloadAfterBudgetFileChange();
}

void TfmMain::EnsureBudgetFileOpen()
{
    // This only tries to open a file. Callers must test the connection again, because the manager
    // can be left without one.
    if (!FDm.CheckConnection())
        OpenFileManager();
}

void TfmMain::ReloadAfterBudgetFileChange()
{
    // refreshAfterReload runs on both paths, so the views are resumed and the title and menu stay
    // correct even when InitData throws; the exception is then passed on.
    try {
        FDm.InitData();
    } catch (...) {
        refreshAfterReload();
        throw;
    }
    refreshAfterReload();
}

void TfmMain::refreshAfterReload()
{
    ResumeDataViews();
    UpdateWindowTitle();
    updateFileMenu();
}

void TfmMain::UpdateWindowTitle()
{
    if (!FDm.CurrentBudgetFile) {
        setWindowTitle(kApplicationTitle);
        return;
    }
    // For example, the alias "Home" gives the title "<application title> - Home".
    setWindowTitle(
        FormatText(QStringLiteral("%s - %s"), { kApplicationTitle, FDm.CurrentBudgetFile->Alias }));
}

void TfmMain::SuspendDataViews()
{
    // The flag keeps suspends and resumes paired, so a second suspend is ignored. With no
    // transaction table there is nothing to disable, and the flag stays clear.
    if (FDataViewsSuspended || !FDm.tmTransactions)
        return;
    FDm.tmTransactions->DisableControls();
    FDataViewsSuspended = true;
}

void TfmMain::ResumeDataViews()
{
    if (!FDataViewsSuspended)
        return;
    // The flag is cleared before enabling, so a resume without a matching suspend does nothing.
    FDataViewsSuspended = false;
    if (FDm.tmTransactions)
        FDm.tmTransactions->EnableControls();
}

// Leaves the event loop with exit code 0. The method is virtual, so a subclass can end things
// another way.
void TfmMain::TerminateApplication() { QCoreApplication::exit(0); }

void TfmMain::bringToFront()
{
    // A minimized window must be restored before raise and activateWindow can bring it forward.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TfmMain::Translate(quint16 iKey, const QString &value)
{
    // The texts are applied again only when Set returns true.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmMain::applyTexts()
{
    File1->setTitle(FTexts[idFile]);
    mnOpenManager->setText(FTexts[idOpenManager]);
    Connect1->setText(FTexts[idOpenCurrent]);
    SetPassword1->setText(FTexts[idSetPassword]);
    Exit1->setText(FTexts[idExit]);
    // Each tab is found by its page rather than by position, so these lines do not depend on the
    // order of addTab.
    pcMain->setTabText(pcMain->indexOf(tsAllTransactions), FTexts[idTransactions]);
    pcMain->setTabText(pcMain->indexOf(tsSchedule), FTexts[idRecurring]);
    pcMain->setTabText(pcMain->indexOf(tsTransactionsByCategory), FTexts[idCategories]);
    pcMain->setTabText(pcMain->indexOf(tsTotal), FTexts[idOverview]);
}
