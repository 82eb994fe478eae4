// SPDX-License-Identifier: GPL-3.0-or-later
// A budget file named on the command line (a file opened from the file
// manager) is recognised, handed over with an absolute path, and found in or
// added to the list of budget files.
#include "data/budget_file_argument.h"
#include "model/business_model.h"
#include "support/budget_fixture.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

// Opening for writing creates an empty file. Its absolute path is returned, the form the functions
// under test are expected to return.
QString touch(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

// Exactly one argument after the program name must name an existing file with a budget extension;
// an .MDB name in capitals and a file URL also count. A missing file, another extension, a folder,
// no argument, an extra leading word or two files all give an empty string.
TEST(BudgetFileArgument, OnlyOneExistingBudgetFileCounts)
{
    const QString folder = MakeTempFolder();
    const QString budget = touch(folder + QStringLiteral("/Family 2026.hlgf"));
    const QString old = touch(folder + QStringLiteral("/old.MDB"));
    const QString text = touch(folder + QStringLiteral("/notes.txt"));
    const QString program = QStringLiteral("/usr/bin/hearthledger");
    const struct {
        QStringList arguments;
        QString expected;
    } cases[] = {
        { { program, budget }, budget },
        { { program, old }, old },
        { { program, QUrl::fromLocalFile(budget).toString() }, budget },
        { { program, folder + QStringLiteral("/missing.hlgf") }, QString() },
        { { program, text }, QString() },
        { { program, folder }, QString() },
        { { program }, QString() },
        { { program, QStringLiteral("setup"), budget }, QString() },
        { { program, budget, old }, QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // A file URL must come back as the local absolute path, equal to the one touch returned.
        EXPECT_EQ(BudgetFileArgument(c.arguments), c.expected);
    }
}

TEST(BudgetFileArgument, RelativePathIsMadeAbsoluteForTheRunningInstance)
{
    const QString folder = MakeTempFolder();
    const QString budget = touch(folder + QStringLiteral("/home.hlgf"));
    // The current folder is switched so "home.hlgf" resolves against it, and is restored before
    // the check so later tests are not affected.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    const QStringList handed = ArgumentsForRunningInstance(
        { QStringLiteral("hearthledger"), QStringLiteral("home.hlgf") });
    QDir::setCurrent(previous);
    EXPECT_EQ(handed, QStringList({ QStringLiteral("hearthledger"), budget }));

    const QStringList plain = { QStringLiteral("hearthledger"), QStringLiteral("--unknown") };
    // Arguments that name no budget file are passed on unchanged.
    EXPECT_EQ(ArgumentsForRunningInstance(plain), plain);
}

TEST_F(BudgetTest, AKnownFileKeepsItsEntryAndANewOneIsAddedAndSaved)
{
    const QString known = dm().CurrentBudgetFile->FileName;
    const size_t count = dm().GetBudgetFileList().size();
    // The same file written differently is still the known entry.
    const QString roundabout
        = QFileInfo(known).absolutePath() + QStringLiteral("/./") + QFileInfo(known).fileName();
    // The "./" in the path must be resolved so that the lookup finds the current entry instead of
    // adding a duplicate.
    EXPECT_EQ(FindOrAddBudgetFile(dm(), roundabout), dm().CurrentBudgetFile);
    EXPECT_EQ(dm().GetBudgetFileList().size(), count);

    const QString folder = MakeTempFolder();
    TBudgetFile *club = FindOrAddBudgetFile(dm(), touch(folder + QStringLiteral("/Club.hlgf")));
    ASSERT_NE(club, nullptr);
    // The alias is the file name without its extension.
    EXPECT_EQ(club->Alias, QStringLiteral("Club"));

    // A second "Club" file takes a fresh alias instead of a taken one.
    const QString other = MakeTempFolder();
    TBudgetFile *second = FindOrAddBudgetFile(dm(), touch(other + QStringLiteral("/Club.hlgf")));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Alias, QStringLiteral("Club"));
    EXPECT_FALSE(second->Alias.isEmpty());

    const QString clubFile = club->FileName;
    // Reloading the list from the settings proves both new entries were saved, not only kept in
    // memory.
    dm().LoadBudgetFiles();
    EXPECT_NE(dm().GetBudgetFileByFileName(clubFile), nullptr);
    EXPECT_EQ(dm().GetBudgetFileList().size(), count + 2);
}

// The default file and a copy of it get different passwords. Starting with the copy named on the
// command line must prompt for that copy alone.
TEST_F(BudgetTest, AFileNamedOnTheCommandLineIsTheOnlyOneAskedFor)
{
    // The default file and another one, each under its own password.
    const QString home = dm().CurrentBudgetFile->FileName;
    // The connection is closed so the file can be copied and the copy given its own password.
    dm().DBConnectionClose();
    const QString club = MakeTempFolder() + QStringLiteral("/Club.hlgf");
    ASSERT_TRUE(QFile::copy(home, club));
    {
        TDatabase database;
        database.Open(club, QString());
        database.SetPassword(QStringLiteral("club"));
    }
    dm().LoadDatabase();
    ASSERT_TRUE(dm().SetDBPassword(QStringLiteral("home")));

    // The data module is destroyed and built afresh as at program start, with the translator
    // destroyed in between.
    budget.dm.reset();
    DestroyTranslator();
    budget.dm = std::make_unique<Tdm>(TDataModuleOptions { QString(), false });
    // Only the copy's password is scripted, so a prompt for the home file would find no matching
    // answer.
    budget.hooks.Passwords = { QStringLiteral("club") };
    budget.hooks.PasswordPrompts = 0;
    dm().DataModuleCreate({ QStringLiteral("hearthledger"), club });

    // A single prompt, for the copy only, shows the default file was never opened.
    EXPECT_EQ(budget.hooks.PasswordPrompts, 1);
    EXPECT_EQ(budget.hooks.PasswordFiles, QStringList { club });
    ASSERT_NE(dm().CurrentBudgetFile, nullptr);
    EXPECT_EQ(dm().CurrentBudgetFile->FileName, club);
    EXPECT_TRUE(dm().CheckConnection());
}
