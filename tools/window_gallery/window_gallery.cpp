// SPDX-License-Identifier: GPL-3.0-or-later
// Opens every window of the program in one language on a budget file made on
// the fly, and saves a picture of each at its default size and maximised:
//
//     window_gallery LANGUAGE OUTPUT-FOLDER
//
// Run it under an X server, e.g. xvfb-run -s "-screen 0 1366x768x24". When
// openbox is on the path and no window manager runs, it starts one, so that
// the pictures show the title bars and maximising works as on a desktop.
#include "base/application_identity.h"
#include "base/date_time.h"
#include "base/settings_store.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/category_budgets.h"
#include "data/data_module.h"
#include "i18n/translator.h"
#include "model/business_model.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/backup_browser_window.h"
#include "ui/dialogs/backup_setup_dialog.h"
#include "ui/dialogs/budget_file_manager.h"
#include "ui/dialogs/bulk_delete_dialog.h"
#include "ui/dialogs/crash_report_dialog.h"
#include "ui/dialogs/csv_config_dialog.h"
#include "ui/dialogs/db_password_dialog.h"
#include "ui/dialogs/find_transactions_window.h"
#include "ui/dialogs/help_window.h"
#include "ui/dialogs/import_window.h"
#include "ui/dialogs/initial_setup_dialog.h"
#include "ui/dialogs/replace_category_dialog.h"
#include "ui/dialogs/schedule_dialog.h"
#include "ui/dialogs/self_translate_window.h"
#include "ui/dialogs/self_update_dialog.h"
#include "ui/dialogs/set_db_password_dialog.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/dialogs/update_check_dialog.h"
#include "ui/dialogs/welcome_dialog.h"
#include "ui/hearthledger_application.h"
#include "ui/main_window/find_transactions_command.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/transaction_view_window.h"
#include "ui/ui_hooks.h"
#include "ui/widgets/program_resources.h"
#include "ui/widgets/search_box.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Lets the event loop run for ms milliseconds.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Events are handled for the whole span in slices of at most 20 ms, so the gallery's poll
    // timer can fire while waiting.
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Settings, data and caches the program writes go under the given folder instead of the user's
// own; XDG_CONFIG_DIRS is unset so no system-wide config is read. main calls it before the
// application object exists.
void pointHomeAt(const QString &path)
{
    const QByteArray base = path.toLocal8Bit();
    qputenv("HOME", base);
    qputenv("XDG_CONFIG_HOME", base + "/.config");
    qputenv("XDG_DATA_HOME", base + "/.local/share");
    qputenv("XDG_CACHE_HOME", base + "/.cache");
    qputenv("XDG_STATE_HOME", base + "/.local/state");
    qunsetenv("XDG_CONFIG_DIRS");
}

// Saves pictures of windows as they appear: the window the next step opens
// gets that step's name, any other (a message box on the way) a name of its own.
class TGallery : public QObject {
public:
    explicit TGallery(const QString &folder)
        : FFolder(folder)
    {
        // The folder is made up front; every 50 ms the poll looks for a new window to picture.
        QDir().mkpath(folder);
        connect(&FPoll, &QTimer::timeout, this, &TGallery::poll);
        FPoll.start(50);
    }

    // Runs open, which shows a window (and may wait in it until it closes);
    // the window is pictured and then closed by close (default: rejected).
    void Snap(const QString &name, const std::function<void()> &open,
        const std::function<void(QWidget &)> &close = nullptr)
    {
        // Name and close action are stored before open runs, because open may block in a modal
        // loop, and it is the poll timer, firing inside that loop, that pictures and closes the
        // window.
        FName = name;
        FClose = close;
        FDone = false;
        open();
        QElapsedTimer clock;
        clock.start();
        // Waits at most 8 seconds for poll to mark the step done; a step that blocked in its
        // window returns only after poll closed it.
        while (!FDone && clock.elapsed() < 8000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A window that never shows leaves a warning and the gallery goes on with the next step.
        if (!FDone)
            std::fprintf(stderr, "window_gallery: %s did not show\n", qPrintable(name));
        // With the name cleared, a window that appears between steps gets a message name.
        FName.clear();
    }

    // Pictures a window that is shown already at its size and maximised.
    void Picture(const QString &name, QWidget &window)
    {
        // First the default size, then maximised under the same name with "-max", then restored so
        // the next picture starts at the normal size.
        settle(300);
        save(name, window);
        maximise(window);
        save(name + QStringLiteral("-max"), window);
        window.showNormal();
        settle(300);
    }

    void Save(const QString &name, QWidget &window)
    {
        settle(300);
        save(name, window);
    }

    static void maximise(QWidget &window)
    {
        window.showMaximized();
        settle(500);
        // Without a window manager nothing maximises: take the work area.
        const QRect area = window.screen()->availableGeometry();
        // If the frame is still under 90% of the work area's width, e.g. under 1229 px of 1366 px,
        // the work area is set as the geometry by hand.
        if (window.frameGeometry().width() < area.width() * 9 / 10) {
            window.setGeometry(area);
            settle(400);
        }
    }

private:
    void save(const QString &name, QWidget &window)
    {
        // The picture is always of the top-level window that holds the widget.
        QWidget *top = window.window();
        const QRect frame = top->frameGeometry();
        // The frame's picture from the screen shows the title bar too.
        QPixmap picture
            = top->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        if (picture.isNull())
            picture = top->grab();
        // A running two-digit number keeps the files in the order taken, e.g. the third picture of
        // "category" is "03-category.png"; beyond 99 the number simply grows longer.
        const QString file = QStringLiteral("%1/%2-%3.png")
                                 .arg(FFolder)
                                 .arg(++FCount, 2, 10, QLatin1Char('0'))
                                 .arg(name);
        picture.save(file);
        std::printf("%s\n", qPrintable(file));
    }

    QWidget *newWindow() const
    {
        // An active modal widget takes precedence: if it was pictured already, nothing is returned
        // rather than a window beneath it. Otherwise the first visible, unseen top-level dialog is
        // taken.
        if (QWidget *modal = QApplication::activeModalWidget())
            return FSeen.contains(modal) ? nullptr : modal;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && !FSeen.contains(top) && qobject_cast<QDialog *>(top))
                return top;
        return nullptr;
    }

    void poll()
    {
        // Picture processes events while it settles, so the timer fires again during a picture;
        // this flag keeps those calls out.
        if (FBusy)
            return;
        QWidget *window = newWindow();
        // Waiting until the window is active means it is shown and focused before its picture is
        // taken.
        if (!window || !window->isActiveWindow())
            return;
        FBusy = true;
        // Marked before picturing, so a window is pictured only once even though events run
        // meanwhile.
        FSeen.insert(window);
        // A later window may be made at the same address.
        connect(window, &QObject::destroyed, this, [this, window] { FSeen.remove(window); });
        // The window belongs to the step only while a Snap is waiting; any other, such as a
        // message box on the way, is named message-N.
        const bool expected = !FName.isEmpty() && !FDone;
        const QString name = expected ? FName : QStringLiteral("message-%1").arg(++FExtra);
        Picture(name, *window);
        // The step's own close action is used only for its expected window; all others are
        // rejected if they are dialogs and closed otherwise.
        if (expected && FClose)
            FClose(*window);
        else if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
        // Set after closing, so Snap's wait ends once the window is gone.
        if (expected)
            FDone = true;
        FBusy = false;
    }

    QString FFolder;
    QTimer FPoll;
    QSet<QWidget *> FSeen;
    QString FName;
    std::function<void(QWidget &)> FClose;
    // Starts true, so a window that appears before the first Snap is not taken for a step's
    // window.
    bool FDone = true;
    bool FBusy = false;
    int FCount = 0;
    int FExtra = 0;
};

// The language file of a code such as "de" or "de-de".
QString languageOf(const QString &code)
{
    TLingwellTranslator &translator = *GetTranslator();
    // Tries the code, the code doubled with a hyphen, then the code with "-sy": "de" tries "de",
    // "de-de", "de-sy". With none available the code is returned unchanged.
    for (const QString &candidate :
        { code, code + QLatin1Char('-') + code, code + QStringLiteral("-sy") })
        if (translator.IsTranslationAvailable(candidate))
            return candidate;
    return code;
}

int addCategory(Tdm &dm, const QString &name, int type, TColor back = clWindow)
{
    TCategory category;
    category.Name = name;
    category.CategoryType = type;
    category.BackColor = back;
    return dm.AddCategory(&category, true);
}

void addTransaction(
    Tdm &dm, TDateTime date, int type, int catid, double amount, const QString &notes, int atid = 0)
{
    TTransaction t;
    t.Date = date;
    t.TransactionType = type;
    t.Category = catid;
    (type == ttExpense ? t.AmountOut : t.AmountIn) = amount;
    t.Notes = notes;
    t.AutoId = atid;
    dm.AddTransactionToDB(&t);
}

void addSchedule(Tdm &dm, TDateTime date, int type, int catid, double amount, const QString &notes,
    int kind, bool hold = false)
{
    TSchedule schedule;
    schedule.Date = date;
    schedule.TransactionType = type;
    schedule.Category = catid;
    (type == ttExpense ? schedule.AmountOut : schedule.AmountIn) = amount;
    schedule.Notes = notes;
    schedule.ScheduleType = kind;
    schedule.Hold = hold;
    dm.AddScheduleToDB(&schedule);
}

// A year of a household's money: long and "&" names, large figures, recurring items.
struct TSample {
    int Food = 0;
    int Repairs = 0;
    int Salary = 0;
    int Rent = 0;
};

TSample fillBudget(Tdm &dm)
{
    TSample s;
    s.Food = addCategory(dm, QStringLiteral("Food & Drink"), ctpExpense, RGBColor(255, 204, 153));
    s.Repairs = addCategory(dm, QStringLiteral("Household repairs, garden and furniture upkeep"),
        ctpExpense, RGBColor(204, 204, 255));
    s.Rent = addCategory(dm, QStringLiteral("Rent"), ctpExpense);
    const int transport = addCategory(dm, QStringLiteral("Transport"), ctpExpense);
    const int fun = addCategory(dm, QStringLiteral("Books, Music & Films"), ctpExpense);
    s.Salary = addCategory(dm, QStringLiteral("Salary"), ctpIncome, RGBColor(204, 255, 204));
    const int interest = addCategory(dm, QStringLiteral("Interest"), ctpIncome);

    const TDateTime today = Today();
    // back runs from 11 down to 0, giving twelve months that end with this one; a month below 1
    // wraps into the previous year, e.g. month 3 with back 5 gives -2, then 10 of last year.
    for (int back = 11; back >= 0; --back) {
        int year = YearOf(today);
        int month = MonthOf(today) - back;
        while (month < 1) {
            month += 12;
            --year;
        }
        // The lambda reads year and month by reference, so it uses this round's values.
        const auto day = [&](int d) { return EncodeDate(year, month, d); };
        // Amounts shift with back, so each month's figures differ slightly.
        addTransaction(dm, day(1), ttIncome, s.Salary, 48250.75 + back * 10,
            QStringLiteral("ACME Ltd. salary"));
        addTransaction(dm, day(2), ttExpense, s.Rent, 12400, QStringLiteral("Flat, March"));
        addTransaction(dm, day(3), ttExpense, s.Food, 1234.56 + back,
            QStringLiteral("Supermarket & bakery, weekly shop for the whole family"));
        addTransaction(dm, day(5), ttExpense, s.Repairs, 23456.78,
            QStringLiteral("New boiler, plumber's bill"));
        addTransaction(dm, day(7), ttExpense, transport, 89.9, QStringLiteral("Train"));
        addTransaction(dm, day(9), ttExpense, fun, 19.99, QStringLiteral("Concert"));
        addTransaction(dm, day(10), ttRefund, s.Food, 4.5, QStringLiteral("Bottle deposit"));
        addTransaction(dm, day(11), ttIncome, interest, 0.37, QString());
    }

    // Plans: food well within, transport nearly used up, rent overspent.
    SetEveryMonthPlan(dm, s.Food, 1500);
    SetEveryMonthPlan(dm, transport, 100);
    SetEveryMonthPlan(dm, s.Rent, 12000);
    SetEveryMonthPlan(dm, s.Salary, 48000);

    constexpr int kMonthly = 4;
    constexpr int kAtRandom = 6;
    addSchedule(dm, today - 1, ttExpense, s.Rent, 12400, QStringLiteral("Rent for the flat"),
        kMonthly); // due: the approval window shows at start
    // Salary recurs monthly, 20 days ahead.
    addSchedule(
        dm, today + 20, ttIncome, s.Salary, 48250.75, QStringLiteral("ACME Ltd. salary"), kMonthly);
    // A held item with the largest figure, 40 days ahead.
    addSchedule(dm, today + 40, ttExpense, s.Repairs, 123456.78,
        QStringLiteral("Home insurance & garden service"), kAtRandom, true);
    return s;
}

QString writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    // The path is returned whether or not the write succeeded, so callers can use it inline.
    return path;
}

void snapWindows(TGallery &gallery, Tdm &dm, TfmMain &main, const TSample &sample,
    const QString &home, const QString &language)
{
    // The main window on each page, then each chart of the Overview page.
    const QStringList pages
        = { QStringLiteral("main-transactions"), QStringLiteral("main-recurring"),
              QStringLiteral("main-categories"), QStringLiteral("main-overview") };
    auto *charts = main.findChild<QTabWidget *>(QStringLiteral("pcCharts"));
    // Pictures all four pages, then the second chart tab when the chart tabs have more than one,
    // and goes back to the first tab.
    const auto eachPage = [&](const QString &suffix) {
        for (int page = 0; page < pages.size(); ++page) {
            main.SelectPage(page);
            gallery.Save(pages[page] + suffix, main);
        }
        if (charts && charts->count() > 1) {
            charts->setCurrentIndex(1);
            gallery.Save(QStringLiteral("main-overview-expenses") + suffix, main);
            charts->setCurrentIndex(0);
        }
    };
    // Once at the default size, once maximised, then restored and back on the first page for the
    // dialogs.
    eachPage(QString());
    TGallery::maximise(main);
    eachPage(QStringLiteral("-max"));
    main.showNormal();
    settle(300);
    main.SelectPage(0);

    TTransaction t;
    t.Date = Today();
    t.TransactionType = ttExpense;
    t.Category = sample.Food;
    t.AmountOut = 1234.56;
    t.Notes = QStringLiteral("Supermarket & bakery");
    // Each step's open function shows a window that blocks until the gallery closes it; the
    // default close rejects the dialog.
    gallery.Snap(
        QStringLiteral("transaction"), [&] { TfmTransaction::EditTransaction(t, dm, &main); });
    TSchedule s;
    s.Date = Today();
    s.TransactionType = ttExpense;
    s.Category = sample.Rent;
    s.AmountOut = 12400;
    s.ScheduleType = 4;
    gallery.Snap(QStringLiteral("recurring-item"),
        [&] { TfmSchedule::EditSchedule(s, dm, TfmTransaction::Host(), QString(), &main); });
    // The category windows are opened with the categories page selected.
    main.SelectPage(2);
    gallery.Snap(QStringLiteral("category"), [&] { main.NewCategory(ctpExpense); });
    gallery.Snap(QStringLiteral("replace-category"), [&] {
        // Only an out parameter for the call; its value is not used.
        int replacement = 0;
        TfmReplaceDeletingCategory::ReplaceDeletingCategory(
            dm, sample.Food, replacement, nullptr, &main);
    });
    gallery.Snap(QStringLiteral("category-transactions"),
        [&] { TfmTransactionView::ShowTransactionView(main, 2, sample.Food, Today()); });
    main.SelectPage(0);
    gallery.Snap(QStringLiteral("bulk-delete"),
        [&] { TfmBulkDelete::GetBulkDeleteRange(Today() - 365, &main); });
    // A search over the whole year: the plumber's bills of every month.
    gallery.Snap(QStringLiteral("find-transactions"), [&] {
        // When no find window comes back, nothing is searched.
        if (TfmFindTransactions *find = ShowFindTransactions(main)) {
            find->findChild<TSearchBox *>(QStringLiteral("edText"))
                ->setText(QStringLiteral("plumber"));
            // The search runs before the picture, so the list shows the matching rows of the whole
            // year.
            find->Search();
        }
    });

    // Import: a small statement, then the column window of a CSV statement.
    // The budget file holds its first row by the bank's reference and its
    // last as entered by hand a day earlier, so the list shows a row already
    // imported, new rows and one probably in the budget file already.
    TTransaction imported;
    imported.Date = EncodeDate(2026, 3, 2);
    imported.TransactionType = ttExpense;
    imported.Category = sample.Food;
    imported.AmountOut = 45.2;
    imported.Notes = QStringLiteral("Supermarket & bakery: Weekly shop");
    imported.Reference = QStringLiteral("20260302-0001");
    // Added before the statement is read, so the import finds this row by its reference.
    dm.AddTransactionToDB(&imported);
    // The same amount as the statement's last row, entered a day earlier by hand.
    addTransaction(dm, EncodeDate(2026, 3, 8), ttExpense, sample.Repairs, 1234.56,
        QStringLiteral("Plumber, new boiler"));
    const QString statement = writeFile(home + QStringLiteral("/statement.ofx"),
        "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
        "<CURDEF>EUR<BANKACCTFROM><BANKID>1<ACCTID>12345<ACCTTYPE>CHECKING</BANKACCTFROM>"
        "<BANKTRANLIST><DTSTART>20260301<DTEND>20260310\n"
        "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260302<TRNAMT>-45.20<FITID>20260302-0001"
        "<NAME>Supermarket & bakery<MEMO>Weekly shop</STMTTRN>\n"
        "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260305<TRNAMT>2500.00<FITID>20260305-0002"
        "<NAME>ACME Ltd.<MEMO>Salary March</STMTTRN>\n"
        "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260306<TRNAMT>-12.80<FITID>20260306-0003"
        "<NAME>Pharmacy</STMTTRN>\n"
        "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260309<TRNAMT>-1234.56<FITID>20260309-0004"
        "<NAME>Plumber<MEMO>New boiler, parts and labour</STMTTRN>\n"
        "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
    // The chooser is replaced so the import window gets the statement without a file dialog.
    TfmImportTransactions::SetFileChooser([statement](QWidget *, const QString &, const QString &,
                                              const QString &) { return statement; });
    gallery.Snap(QStringLiteral("import"), [&] {
        // The callback passed here does nothing but return 0.
        TfmImportTransactions::ShowForImport([](Tdm &, TTransaction *) { return 0; }, dm, &main);
    });
    // Semicolon-separated with decimal commas, for the column window to sort out.
    const QString csv = writeFile(home + QStringLiteral("/statement.csv"),
        "Date;Description;Amount;Balance\n02.03.2026;Supermarket & bakery;-45,20;1000,00\n"
        "05.03.2026;ACME Ltd. salary;2500,00;3500,00\n");
    gallery.Snap(QStringLiteral("csv-columns"), [&] { TfmCSVConfig::GetCSVConfig(csv, &main); });

    // Budget files, passwords and backups.
    gallery.Snap(QStringLiteral("password"), [&] {
        QString password;
        TfmDBPassword::GetPassword(
            password, &main, QString(), dm.GetDBFileName(), QStringLiteral("My Finances"));
    });
    gallery.Snap(QStringLiteral("set-password"), [&] {
        QString password;
        TfmSetDBPassword::GetPassword(password, &main);
    });
    gallery.Snap(QStringLiteral("backup-setup"), [&] {
        TBackupSettings settings;
        TfmBackupSetup::GetSettings(settings, &main);
    });
    // A backup, then the budget changes: one transaction goes, one changes, one comes.
    dm.ReadBackupSettings(false);
    dm.DoBackup(true);
    main.ReloadAfterBudgetFileChange();
    dm.dbConnection.Execute(
        QStringLiteral("DELETE FROM transactions WHERE tid=(SELECT min(tid) FROM transactions)"));
    dm.dbConnection.Execute(QStringLiteral(
        "UPDATE transactions SET outflow=outflow+5 WHERE tid=(SELECT max(tid) FROM transactions)"));
    addTransaction(dm, Today(), ttExpense, sample.Food, 23.4, QStringLiteral("Farmers' market"));
    gallery.Snap(
        QStringLiteral("backup-browser"), [&] { TfmBackupBrowser::ChooseBackup(dm, &main); });
    gallery.Snap(QStringLiteral("backup-comparison"), [&] {
        // A zero-delay timer runs once events are processed again, which happens inside the
        // browser's modal loop, so it switches that window to its second tab before the poll
        // pictures it.
        QTimer::singleShot(0, [] {
            if (QWidget *window = QApplication::activeModalWidget())
                if (auto *pages = window->findChild<QTabWidget *>(QStringLiteral("pcBackup")))
                    pages->setCurrentIndex(1);
        });
        TfmBackupBrowser::ChooseBackup(dm, &main);
    });
    gallery.Snap(QStringLiteral("budget-file-manager"),
        [&] { TfmBudgetFileManager::GetBudgetFile(dm, dm.CurrentBudgetFile, &main); });
    gallery.Snap(QStringLiteral("welcome"), [&] {
        TBudgetFile entry;
        QString backup;
        TfmWelcome::doWelcome(dm, entry, backup, dkWelcome, &main);
    });
    gallery.Snap(QStringLiteral("initial-setup"), [&] {
        TfmInitialSetup::GetInitialCategories([](const QString &) { return false; },
            [](TCategory &) { return 0; }, dm.Text(30037), dm.Text(30036), &main);
    });

    // Help, about, updates, translations, crash report, a message.
    gallery.Snap(QStringLiteral("about"),
        [&] { TfmAbout::ShowAbout(QStringLiteral("https://example.org/"), &main); });
    gallery.Snap(
        QStringLiteral("help"), [&] { TfmHelp::ShowTopic(main.CurrentHelpTopic(), &main); },
        [](QWidget &window) { window.close(); });
    gallery.Snap(QStringLiteral("update-check"), [&] {
        TUpdateSettings settings;
        TfmUpdateCheck::CheckForUpdate(settings, &main);
    });
    gallery.Snap(QStringLiteral("update-offer"), [&] {
        TfmSelfUpdate::ShowUpdate(QStringLiteral("2.0.0"),
            QStringLiteral(
                "Faster import of bank statements.\nNew report of the year by category."),
            true, nullptr, QStringLiteral("https://example.org/"), &main);
    });
    gallery.Snap(QStringLiteral("translation-editor"), [&] {
        QString result;
        TfmSelfTranslate::ShowSelfTranslate(language, QStringLiteral("hlg-lite"),
            QStringLiteral("1.9.3.0"), result, QStringLiteral("https://example.org/"), &main);
    });
    gallery.Snap(QStringLiteral("crash-report"), [&] {
        // exec blocks until the poll pictures the report and rejects it.
        TfmCrashReport report(&main);
        report.SetReport(QStringLiteral("Signal 11 at 0x4a3f00\n#0 TfmMain::RefreshOverviewView"),
            home + QStringLiteral("/crash.txt"), QStringLiteral("https://example.org/feedback"));
        report.exec();
    });
    gallery.Snap(QStringLiteral("message"), [&] {
        ShowMessageBox(dm.Text(30039), MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // A wrong number of arguments ends with code 2 before anything is set up.
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_gallery LANGUAGE OUTPUT-FOLDER\n");
        return 2;
    }
    // The temporary home is removed when it goes out of scope at the end of main.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/window-gallery-XXXXXX"));
    // Done before the application object is made, so everything the program opens is under the new
    // home.
    pointHomeAt(home.path());
    THearthledgerApplication application(argc, argv);
    const QString output = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    SetApplicationIdentity();
    SetShortDateFormat(GetLocaleShortDateFormat());
    EnsureProgramResources();

    QProcess windowManager;
    // The window manager starts only if it is found on the path; settle gives it time to come up.
    if (!QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        windowManager.start(QStringLiteral("openbox"), {});
        settle(800);
    }

    TUiHooks hooks;
    // Hooks and the CSV provider are installed before the data module exists and removed only
    // after it is destroyed.
    InstallUserHooks(&hooks);
    TUiCSVConfigProvider csvColumns;
    InstallCSVConfigProvider(&csvColumns);
    const QString language = languageOf(QString::fromLocal8Bit(argv[1]));
    {
        // The language is written to the default settings file before the main window is made; the
        // store's own scope ends the write first.
        TSettingsStore settings(TSettingsStore::DefaultFilePath());
        settings.WriteString(QStringLiteral("language"), language);
    }

    int result = 0;
    {
        // The inner scope ends the data module, gallery and main window before the hooks are
        // removed.
        Tdm dm(TDataModuleOptions { QString(), false });
        hooks.SetDataModule(&dm);
        dm.DataModuleCreate();
        const TSample sample = fillBudget(dm);
        TGallery gallery(output);
        // Held by a unique pointer so the main window can be destroyed before the data module.
        auto main = std::make_unique<TfmMain>(dm);
        // A recurring item is due: the approval window comes with the first activation.
        gallery.Snap(QStringLiteral("approve-transactions"), [&] { main->show(); });
        settle(500);
        // The main window is made active again after the approval window closes.
        main->activateWindow();
        snapWindows(gallery, dm, *main, sample, home.path(), language);
        // The main window goes before DataModuleDestroy, since it was built on this data module.
        main.reset();
        dm.DataModuleDestroy();
    }
    InstallUserHooks(nullptr);
    InstallCSVConfigProvider(nullptr);
    if (windowManager.state() != QProcess::NotRunning) {
        // The window manager is stopped and given up to 2 seconds to end.
        windowManager.terminate();
        windowManager.waitForFinished(2000);
    }
    return result;
}
