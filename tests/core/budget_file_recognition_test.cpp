// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file that is no budget file, a damaged one, one of the old format
// or an empty one: told apart before any password is tried where the bytes
// allow it, never changed, never prompted for without end.
#include "base/settings_store.h"
#include "data/data_module.h"
#include "i18n/translator.h"
#include "support/scripted_hooks.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for texts.
void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace {

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(17);
    for (char &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// The header of a database of the old engine, padded to whole pages.
QByteArray oldFormatFile(const char *engineName)
{
    QByteArray bytes = QByteArray("\x00\x01\x00\x00", 4) + engineName + '\0';
    bytes += randomBytes(4096 - static_cast<int>(bytes.size()));
    return bytes;
}

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

class BudgetFileRecognitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseFreshHome();
        DestroyTranslator();
        fileName = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            + QStringLiteral("/Hearthledger Lite/hearthledger_lite.hlgf");
        QDir().mkpath(QFileInfo(fileName).path());
    }
    void TearDown() override { DestroyTranslator(); }

    // Starts the program on a first run whose budget file is already there.
    std::unique_ptr<Tdm> startWith(const QByteArray &content)
    {
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        auto dm = std::make_unique<Tdm>(TDataModuleOptions { QString(), false });
        EXPECT_TRUE(dm->DataModuleCreate());
        return dm;
    }

    TScriptedHooks hooks;
    QString fileName;
};

} // namespace

TEST_F(BudgetFileRecognitionTest, BadFilesAreNamedNotPromptedForAndLeftAsTheyAre)
{
    const struct {
        const char *name;
        QByteArray content;
        const char *messagePart; // empty: no message, only the prompt's notice
    } cases[] = {
        { "text file", "Date;Amount\n2024-01-05;12.50\n", "not a budget file" },
        { "PDF file", QByteArray("%PDF-1.4\n") + randomBytes(3000), "not a budget file" },
        { "shorter than one page", randomBytes(700), "not a budget file" },
        { "old format (Jet)", oldFormatFile("Standard Jet DB"), "old format" },
        { "old format (ACE)", oldFormatFile("Standard ACE DB"), "old format" },
        { "whole pages of random bytes", randomBytes(4096), "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hooks.Messages.clear();
        hooks.PasswordPrompts = 0;
        hooks.PasswordNotices.clear();
        hooks.Passwords = { QStringLiteral("one"), QStringLiteral("two") };
        auto dm = startWith(c.content);
        EXPECT_FALSE(dm->CheckConnection());
        dm.reset();
        EXPECT_EQ(readAll(fileName), c.content);

        if (*c.messagePart) {
            EXPECT_EQ(hooks.PasswordPrompts, 0);
            EXPECT_EQ(hooks.Messages.size(), 1u);
            const QString text = hooks.MessageTexts().join(QLatin1Char('\n'));
            EXPECT_TRUE(text.contains(fileName) && text.contains(QLatin1String(c.messagePart)))
                << text.toStdString();
        } else {
            // Asked for each typed password until the user gives up; every
            // prompt after a refused password says why.
            EXPECT_TRUE(hooks.Messages.empty());
            EXPECT_EQ(hooks.PasswordPrompts, 3);
            EXPECT_EQ(hooks.PasswordNotices,
                (QStringList { QString(),
                    QStringLiteral("The password is wrong or the file is damaged."),
                    QStringLiteral("The password is wrong or the file is damaged.") }));
        }
    }
}

TEST_F(BudgetFileRecognitionTest, AnEmptyFileBecomesABudgetOnlyWhenTheUserSaysSo)
{
    auto dm = startWith(QByteArray());
    ASSERT_EQ(hooks.Messages.size(), 1u) << "opened as a new budget without asking";
    EXPECT_EQ(hooks.Messages[0].Flags & MessageBoxFlags::ButtonMask, MessageBoxFlags::YesNo);
    const QString question = hooks.Messages[0].Text;
    EXPECT_TRUE(question.contains(fileName) && question.contains(QLatin1String("empty")))
        << question.toStdString();
    EXPECT_EQ(hooks.PasswordPrompts, 0);
    EXPECT_FALSE(dm->CheckConnection());
    dm.reset();
    EXPECT_EQ(QFileInfo(fileName).size(), 0);

    hooks.MessageAnswers = { MessageBoxResult::Yes };
    dm = startWith(QByteArray());
    EXPECT_TRUE(dm->CheckConnection());
    EXPECT_TRUE(dm->dbConnection.TableExists(QStringLiteral("transactions")));
}
