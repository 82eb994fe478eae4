// SPDX-License-Identifier: GPL-3.0-or-later
// The question whether to check for updates and the offer of a newer
// version, driven headless with a stand-in for the download.
#include "base/user_hooks.h"
#include "support/dialog_driving.h"
#include "support/qtest_main.h"
#include "support/scripted_hooks.h"
#include "ui/dialogs/self_update_dialog.h"
#include "ui/dialogs/update_check_dialog.h"
#include "ui/dialogs/update_windows.h"
#include "ui/widgets/link_label.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Tests the update dialogs: TfmUpdateCheck, which asks whether and how to check for updates;
// TfmSelfUpdate, which offers a newer version and runs its download; and TUpdateWindows, which
// reports update cases through message boxes. The download is a TUpdateProceedProc lambda that
// ShowUpdate calls with progress, cancel and failure callbacks. The lambda reports progress, polls
// cancel or reports failure, and returns whether it started. Modal dialogs are driven by handlers
// queued with WhenShown before the blocking static call. TUrlHooks installs itself as the user
// hooks for its lifetime and records opened addresses, and TScriptedHooks records message texts,
// flags and opened URLs.
class TUrlHooks : public TUserHooks {
public:
    TUrlHooks() { InstallUserHooks(this); }
    ~TUrlHooks() override { InstallUserHooks(nullptr); }
    void OpenUrl(const QString &address) override { Opened.append(address); }
    QStringList Opened;
};

// findChild searches all descendants and returns null when no child has the name.
template <typename T> T *child(QWidget &parent, const char *name)
{
    return parent.findChild<T *>(QString::fromLatin1(name));
}

} // namespace

class UpdateDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The settings start as DoChecks true and DoQuietly false, and the handler flips both boxes.
    // Check, Close and Escape return the boxes, so the settings become false and true. Closing
    // through reject() returns Dismissed and leaves them true and false. Escape counts as Close
    // here, unlike a direct reject().
    void questionHandsBackTheBoxesOnCheckAndClose()
    {
        enum Way { ClickCheck, ClickClose, PressEscape, CloseWindow };
        const struct {
            Way way;
            TUpdateQuestionAnswer answer;
            bool boxesBack;
        } cases[] = {
            { ClickCheck, TUpdateQuestionAnswer::Check, true },
            { ClickClose, TUpdateQuestionAnswer::Close, true },
            { PressEscape, TUpdateQuestionAnswer::Close, true },
            { CloseWindow, TUpdateQuestionAnswer::Dismissed, false },
        };
        for (const auto &c : cases) {
            // Fresh settings for each case, so every case starts from the same boxes.
            TUpdateSettings settings { true, false };
            WhenShown<TfmUpdateCheck>([&c](TfmUpdateCheck &dialog) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Check for updates"));
                QVERIFY(child<QCheckBox>(dialog, "ckDoChecks")->isChecked());
                QVERIFY(!child<QCheckBox>(dialog, "ckDoQuietly")->isChecked());
                child<QCheckBox>(dialog, "ckDoChecks")->setChecked(false);
                child<QCheckBox>(dialog, "ckDoQuietly")->setChecked(true);
                switch (c.way) {
                case ClickCheck:
                    child<QPushButton>(dialog, "btCheck")->click();
                    break;
                case ClickClose:
                    child<QPushButton>(dialog, "btClose")->click();
                    break;
                case PressEscape:
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                    break;
                case CloseWindow:
                    dialog.reject();
                    break;
                }
            });
            QCOMPARE(TfmUpdateCheck::CheckForUpdate(settings, nullptr), c.answer);
            QCOMPARE(settings.DoChecks, !c.boxesBack);
            QCOMPARE(settings.DoQuietly, c.boxesBack);
        }
    }

    // The version goes into the label text, the description into the memo, and the progress bar
    // stays hidden before any download. Clicking the link label sends the address given to
    // SetOffer to OpenUrl. Later ends the dialog with the result Later.
    void offerShowsTheNewVersionAndPutsOff()
    {
        TUrlHooks hooks;
        TfmSelfUpdate dialog;
        dialog.SetOffer(QStringLiteral("1.10.0.0"), QStringLiteral("Faster reports."), nullptr,
            QStringLiteral("https://vendor.example/free"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Auto Update"));
        QCOMPARE(child<QLabel>(dialog, "laVersion")->text(),
            QStringLiteral("New version 1.10.0.0 is available!"));
        QCOMPARE(child<QPlainTextEdit>(dialog, "meDescription")->toPlainText(),
            QStringLiteral("Faster reports."));
        QCOMPARE(child<QPushButton>(dialog, "btUpdate")->text(), QStringLiteral("Update Now"));
        QVERIFY(child<QProgressBar>(dialog, "ProgressBar1")->isHidden());

        auto *www = child<TLinkLabel>(dialog, "www");
        dialog.show();
        QTest::mouseClick(www, Qt::LeftButton);
        QCOMPARE(hooks.Opened, QStringList { QStringLiteral("https://vendor.example/free") });

        child<QPushButton>(dialog, "btLater")->click();
        QCOMPARE(dialog.result(), TUpdateOfferResult::Later);
    }

    // In both cases the download reports 40, and at that point the bar must be visible with value
    // 40. A download that starts ends as Installed. One that reports a failure and returns false
    // ends as Failed.
    void updateNowRunsTheDownloadToItsEnd()
    {
        // started: the download's answer; fail: it reports a failure first.
        const struct {
            bool started;
            bool fail;
            int result;
        } cases[] = {
            { true, false, TUpdateOfferResult::Installed },
            { false, true, TUpdateOfferResult::Failed },
        };
        for (const auto &c : cases) {
            bool progressBarShown = false;
            const TUpdateProceedProc proceed
                = [&](TUpdateProgressProc progress, TUpdateCancelProc, TUpdateFailureProc failure) {
                      progress(40);
                      // The download runs inside the offer's modal loop, so the active modal
                      // widget is the offer itself.
                      auto *bar = qobject_cast<QProgressBar *>(
                          QApplication::activeModalWidget()->findChild<QProgressBar *>());
                      progressBarShown = bar && bar->isVisible() && bar->value() == 40;
                      if (c.fail)
                          failure();
                      return c.started;
                  };
            WhenShown<TfmSelfUpdate>(
                [](TfmSelfUpdate &dialog) { child<QPushButton>(dialog, "btUpdate")->click(); });
            QCOMPARE(TfmSelfUpdate::ShowUpdate(
                         QStringLiteral("2.0"), QString(), true, proceed, QString(), nullptr),
                c.result);
            QVERIFY(progressBarShown);
        }
    }

    // The download reports progress every 5 ms until cancel() turns true or 500 reports have been
    // made, which would take at least 2.5 s. Later is clicked after about 200 ms, so the count
    // must stop between 1 and 499 and ShowUpdate returns Later.
    void laterDuringTheDownloadStopsItAndThenCloses()
    {
        int reports = 0;
        const TUpdateProceedProc proceed
            = [&](TUpdateProgressProc progress, TUpdateCancelProc cancel, TUpdateFailureProc) {
                  // A slow download: the window keeps working between blocks.
                  while (!cancel() && reports < 500) {
                      progress(reports++ % 100);
                      // qWait processes events, so the timer below fires and the dialog keeps
                      // working during the loop.
                      QTest::qWait(5);
                  }
                  return false;
              };
        WhenShown<TfmSelfUpdate>(
            [](TfmSelfUpdate &dialog) { child<QPushButton>(dialog, "btUpdate")->click(); });
        // Later is pressed while the download runs (the offer is open and modal).
        QTimer::singleShot(200, [] {
            // Clicks Later only if the offer is the modal window at that moment.
            if (auto *dialog = qobject_cast<TfmSelfUpdate *>(QApplication::activeModalWidget()))
                child<QPushButton>(*dialog, "btLater")->click();
        });
        QCOMPARE(TfmSelfUpdate::ShowUpdate(
                     QStringLiteral("2.0"), QString(), true, proceed, QString(), nullptr),
            TUpdateOfferResult::Later);
        QVERIFY(reports > 0 && reports < 500);
    }

    void textsComeFromTheLanguage()
    {
        TfmSelfUpdate offer;
        offer.SetOffer(QStringLiteral("1.10.0.0"), QString(), nullptr, QString());
        // The %s in the translated text is filled with the version from SetOffer.
        offer.Translate(31002, QStringLiteral("Neue Version %s ist verfügbar!"));
        offer.Translate(31005, QStringLiteral("Später"));
        QCOMPARE(child<QLabel>(offer, "laVersion")->text(),
            QStringLiteral("Neue Version 1.10.0.0 ist verfügbar!"));
        QCOMPARE(child<QPushButton>(offer, "btLater")->text(), QStringLiteral("Später"));
        // MessageText is static and gives the text for a message id.
        QCOMPARE(TfmSelfUpdate::MessageText(TfmSelfUpdate::idNotAvailable),
            QStringLiteral("Updates are not available at this moment"));

        TfmUpdateCheck question;
        question.Translate(64005, QStringLiteral("Prüfen"));
        QCOMPARE(child<QPushButton>(question, "btCheck")->text(), QStringLiteral("Prüfen"));
    }

    // Each limit is given in bytes and named in its unit: 64 × 1024 becomes "64 KiB" and 512 ×
    // 1024 × 1024 becomes "512 MiB". IconMask keeps only the icon bits of the flags, which must be
    // IconError for the download message.
    void oversizedAnswersAreReportedWithTheirLimit()
    {
        TScriptedHooks hooks;
        TUpdateWindows windows(nullptr);
        windows.ShowVersionFileTooLarge(64 * 1024);
        windows.ShowDownloadTooLarge(512LL * 1024 * 1024);
        QCOMPARE(hooks.Messages.size(), size_t(2));
        QCOMPARE(hooks.Messages[0].Text,
            QStringLiteral("The update server sent a version file larger than 64 KiB. It was not "
                           "read."));
        QCOMPARE(hooks.Messages[1].Text,
            QStringLiteral("The download grew larger than 512 MiB and was stopped. Nothing was "
                           "installed."));
        QCOMPARE(
            hooks.Messages[1].Flags & MessageBoxFlags::IconMask, int(MessageBoxFlags::IconError));
    }

    // Both messages are recorded in order. Opening the download page sends its address to the
    // hooks.
    void updatesOfThePackageManagerAreSaidAndTheirPageOpened()
    {
        TScriptedHooks hooks;
        TUpdateWindows windows(nullptr);
        windows.ShowUpdatesFromPackageManager();
        windows.OpenDownloadPage(QStringLiteral("1.10.0.0"), QStringLiteral("https://v.example/"));
        QCOMPARE(hooks.MessageTexts(),
            QStringList({ "Updates for this installation come from your package manager.",
                "Version 1.10.0.0 is available. Your package manager installs updates for this "
                "installation; the download page opens now." }));
        QCOMPARE(hooks.OpenedUrls, QStringList { QStringLiteral("https://v.example/") });
    }
};

HL_QTEST_MAIN(UpdateDialogsTest)
#include "update_dialogs_test.moc"
