// SPDX-License-Identifier: GPL-3.0-or-later
// The user documentation: HTML pages among the program's resources, shown in
// a window with a contents list beside the page. F1 opens it at the topic of
// the window in front.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

class QApplication;
class QListWidget;
class QTextBrowser;
class QToolButton;

// Topics: the names of the pages without ".html".
namespace HelpTopic {
inline const QString GettingStarted = QStringLiteral("index");
inline const QString Transactions = QStringLiteral("transactions");
inline const QString Recurring = QStringLiteral("recurring");
inline const QString Categories = QStringLiteral("categories");
inline const QString Import = QStringLiteral("import");
inline const QString Reports = QStringLiteral("reports");
inline const QString Backups = QStringLiteral("backups");
inline const QString Passwords = QStringLiteral("passwords");
inline const QString Languages = QStringLiteral("languages");
} // namespace HelpTopic

// Every topic in the order of the contents list.
QStringList HelpTopics();
// The resource address of a topic's page; the start page for an unknown one.
QUrl HelpTopicUrl(const QString &topic);
// The topic that explains a window, by its class (TfmCategory, TfmBackupSetup,
// ...); the start page for a window without one of its own.
QString HelpTopicForWindow(const QWidget *window);

class TfmHelp : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmHelp(QWidget *parent = nullptr);
    ~TfmHelp() override;

    // Shows the help window at topic. Over a modal dialog the window belongs to
    // that dialog, so that it takes input while the dialog is open; otherwise
    // one window is kept and brought forward.
    static TfmHelp *ShowTopic(const QString &topic, QWidget *parent);
    // Makes F1 open the help at the topic of the window in front, in every
    // window that does not handle F1 itself.
    static void InstallHelpKey(QApplication *application);

    void OpenTopic(const QString &topic);
    QString CurrentTopic() const;

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmHelp"); }

private:
    void applyTexts();
    void fillContents();
    void pageChanged(const QUrl &url);

    TWindowTexts FTexts;
    QListWidget *lbContents;
    QTextBrowser *brPage;
    QToolButton *sbBack;
    QToolButton *sbForward;
    QToolButton *sbHome;
};
