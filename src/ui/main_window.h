// SPDX-License-Identifier: GPL-3.0-or-later
// The program's main window.
#pragma once

#include "i18n/translatable.h"
#include "ui/window_texts.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QTabWidget;
class Tdm;

class TfmMain : public QMainWindow, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmMain(Tdm &dm, QWidget *parent = nullptr);
    ~TfmMain() override;

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmMain"); }

    // File menu commands.
    void OpenFileManager();
    void OpenCurrent();
    void SetPassword();
    // Commands that need data call this first and then test the connection again.
    void EnsureBudgetFileOpen();
    // Reopens the current budget file after any change of files and brings
    // every view and the title up to date.
    void ReloadAfterBudgetFileChange();
    void UpdateWindowTitle();

protected:
    // Ends the program when the budget file manager leaves no file current.
    virtual void TerminateApplication();

private:
    void buildMenus();
    void buildPages();
    void applyTexts();
    // Enables and shows the File menu items for the connection state.
    void updateFileMenu();
    // The steps of a reload that run also when reopening the file failed.
    void refreshAfterReload();
    void SuspendDataViews();
    void ResumeDataViews();
    void bringToFront();

    Tdm &FDm;
    TWindowTexts FTexts;
    bool FDataViewsSuspended = false;
    QMenu *File1;
    QAction *mnOpenManager;
    QAction *Connect1;
    QAction *SetPassword1;
    QAction *Exit1;
    QTabWidget *pcMain;
    QWidget *tsAllTransactions;
    QWidget *tsSchedule;
    QWidget *tsTransactionsByCategory;
    QWidget *tsTotal;
};
