// SPDX-License-Identifier: GPL-3.0-or-later
// The message box of the desktop hooks: the icon, buttons and default button
// come from the flags, and the answer from the button pressed.
#include "data/data_module.h"
#include "support/budget_fixture.h"
#include "support/qtest_main.h"
#include "ui/ui_hooks.h"

#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

// Tests TUiHooks, the desktop implementation of the message-box and progress hooks. Each
// message-box test queues a zero-delay single shot, then calls ShowMessageBox, which blocks in its
// modal QMessageBox. The shot fires inside that box's loop, records what the box shows and presses
// a button or Escape so the call returns. The data rows expect these answer codes: 1 for Ok, 2 for
// Cancel, 6 for Yes and 7 for No. The progress test checks when the progress dialog and the wait
// cursor appear and when they go away.
class TUiHooksTest : public QObject {
    Q_OBJECT

private slots:
    // Escape answers No on a Yes/No box and Cancel on a Yes/No/Cancel box. The default is the
    // first button unless DefaultButton2 is set. IconError appears as Qt's Critical icon, and
    // having no icon flag gives NoIcon.
    void messageBoxFollowsTheFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("press"); // a standard button, or 0 for the Escape key
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        namespace F = MessageBoxFlags;
        using B = QMessageBox;
        QTest::newRow("information ok")
            << int(F::IconInformation) << int(B::Ok) << int(B::Information) << int(B::Ok) << 1;
        QTest::newRow("question yes") << int(F::IconQuestion | F::YesNo) << int(B::Yes)
                                      << int(B::Question) << int(B::Yes) << 6;
        QTest::newRow("question escape is no")
            << int(F::IconQuestion | F::YesNo) << 0 << int(B::Question) << int(B::Yes) << 7;
        QTest::newRow("second button default") << int(F::IconWarning | F::YesNo | F::DefaultButton2)
                                               << int(B::No) << int(B::Warning) << int(B::No) << 7;
        QTest::newRow("error ok cancel") << int(F::IconError | F::OkCancel) << int(B::Cancel)
                                         << int(B::Critical) << int(B::Ok) << 2;
        QTest::newRow("yes no cancel escape")
            << int(F::YesNoCancel) << 0 << int(B::NoIcon) << int(B::Yes) << 2;
    }

    void messageBoxFollowsTheFlags()
    {
        QFETCH(int, flags);
        QFETCH(int, press);
        QFETCH(int, icon);
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        int seenIcon = -1;
        int seenDefault = -1;
        QString seenTitle;
        // The shot fires only after ShowMessageBox has opened the box and entered its loop. If
        // there is no box to inspect and press, the test aborts.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                qFatal("no message box");
            seenIcon = box->icon();
            seenTitle = box->windowTitle();
            // A box with no default button is recorded as 0.
            seenDefault = box->defaultButton() ? box->standardButton(box->defaultButton()) : 0;
            if (press)
                box->button(QMessageBox::StandardButton(press))->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        TUiHooks hooks;
        QCOMPARE(hooks.ShowMessageBox(QStringLiteral("text"), flags, QString()), answer);
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenDefault, defaultButton);
        // With an empty title argument, the box carries kApplicationTitle as its window title.
        QCOMPARE(seenTitle, kApplicationTitle);
    }

    // Qt's standard buttons speak English; the box names them in the program's language.
    void messageBoxButtonsSpeakTheProgramsLanguage()
    {
        // The button texts come from the data module that SetDataModule hands to the hooks.
        TBudgetFixture budget;
        budget.dm->Translate(30084, QStringLiteral("&Ja"));
        budget.dm->Translate(30085, QStringLiteral("&Nein"));
        budget.dm->Translate(30087, QStringLiteral("Abbrechen"));
        QStringList seen;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                qFatal("no message box");
            for (QAbstractButton *button : box->buttons())
                seen << button->text();
            box->button(QMessageBox::No)->click();
        });
        TUiHooks hooks;
        hooks.SetDataModule(budget.dm.get());
        QCOMPARE(
            hooks.ShowMessageBox(QStringLiteral("text"), MessageBoxFlags::YesNoCancel, QString()),
            int(MessageBoxResult::No));
        // Sorted because the button order depends on the platform's button layout.
        seen.sort();
        QCOMPARE(seen, (QStringList { "&Ja", "&Nein", "Abbrechen" }));
    }

    // Steps 0 and 1 of 2 show one progress dialog with the label and values passed, plus a wait
    // cursor. Step 2 of 2 removes both. The shown lambda collects the visible top-level
    // QProgressDialogs.
    void progressShowsFromTheFirstStepUntilTheLast()
    {
        TUiHooks hooks;
        auto shown = [] {
            QList<QProgressDialog *> dialogs;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QProgressDialog *>(widget);
                    dialog && dialog->isVisible())
                    dialogs << dialog;
            }
            return dialogs;
        };
        hooks.ShowProgress(QStringLiteral("working"), 0, 2);
        hooks.ShowProgress(QStringLiteral("working"), 1, 2);
        QProgressDialog *dialog = shown().value(0);
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), QStringLiteral("working"));
        QCOMPARE(dialog->value(), 1);
        QCOMPARE(dialog->maximum(), 2);
        // The work runs on this thread: the pointer says so meanwhile.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        hooks.ShowProgress(QStringLiteral("working"), 2, 2);
        QVERIFY(shown().isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

HL_QTEST_MAIN(TUiHooksTest)
#include "ui_hooks_test.moc"
