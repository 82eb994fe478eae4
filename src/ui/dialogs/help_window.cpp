// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/help_window.h"

#include "base/application_identity.h"
#include "base/utilities.h"
#include "ui/widgets/dialog_helpers.h"
#include "ui/widgets/program_resources.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keys of this window's own texts: Translate hands each key to FTexts.Set, and applyTexts reads
// the texts back by the same keys.
enum TextId {
    idCaption = 34001,
    idContents = 34002,
    idBack = 34003,
    idForward = 34004,
    idStartPage = 34005,
};

// Help pages live among the Qt resources under this prefix; HelpTopicUrl appends a topic and
// ".html", so "transactions" becomes qrc:/help/transactions.html.
const QString kHelpRoot = QStringLiteral("qrc:/help/");

// Reverses HelpTopicUrl: it takes the last path segment and drops ".html", so
// qrc:/help/recurring.html gives "recurring". A name without that suffix comes back unchanged; it
// then matches no entry of HelpTopics, and pageChanged gets row -1.
QString topicOfUrl(const QUrl &url)
{
    QString name = url.fileName();
    if (name.endsWith(QLatin1String(".html")))
        name.chop(5);
    return name;
}

// A page's title, from its <title> element.
QString pageTitle(const QString &topic)
{
    // Called before the ":/help/" path is opened, just as the constructor calls it; fillContents
    // reaches this from the constructor for every topic.
    EnsureProgramResources();
    QFile page(QStringLiteral(":/help/") + topic + QStringLiteral(".html"));
    // A page that cannot be opened falls back to the bare topic name in the contents list. So does
    // a page whose text has no title element.
    if (!page.open(QIODevice::ReadOnly))
        return topic;
    // Static, so the pattern is compiled once for all topics. [^<]* stops at the first tag, so a
    // title that contains markup does not match and the topic name is used instead.
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    const QRegularExpressionMatch match = title.match(QString::fromUtf8(page.readAll()));
    return match.hasMatch() ? match.captured(1) : topic;
}

// The one help window that is not tied to a modal dialog.
QPointer<TfmHelp> gHelpWindow;

// F1 in a window without a help command of its own.
class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter is installed on the application, so it sees key presses for all widgets before
    // they do. Other event types go to the base filter. A key press that is not a bare F1 (F1 with
    // any modifier counts as not bare) returns false and goes on unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        // A modal dialog in front takes precedence over the active window, so F1 over a modal
        // dialog opens that dialog's topic and not the topic of the window behind it.
        QWidget *front = QApplication::activeModalWidget();
        if (!front)
            front = QApplication::activeWindow();
        // F1 inside a help window is passed on, so help never opens over itself. Returning true
        // after ShowTopic keeps the F1 from reaching the focused widget.
        if (!front || qobject_cast<TfmHelp *>(front))
            return false;
        TfmHelp::ShowTopic(HelpTopicForWindow(front), front);
        return true;
    }
};

} // namespace

// This order is the contents list's order. fillContents adds titles in it, the list's row handler
// reads a topic by row, and pageChanged maps a page back to its row with indexOf, so rows and
// topics line up only through this one list.
QStringList HelpTopics()
{
    using namespace HelpTopic;
    return { GettingStarted, Transactions, Recurring, Categories, Import, Reports, Backups,
        Passwords, Languages };
}

QUrl HelpTopicUrl(const QString &topic)
{
    // An unknown name falls back to the start page, so any string still opens a page: "budgets",
    // for example, gives qrc:/help/index.html.
    const QString known = HelpTopics().contains(topic) ? topic : HelpTopic::GettingStarted;
    return QUrl(kHelpRoot + known + QStringLiteral(".html"));
}

QString HelpTopicForWindow(const QWidget *window)
{
    // A null window gets the start page.
    if (!window)
        return HelpTopic::GettingStarted;
    // A window may name its topic itself (the main window does, by page).
    const QVariant own = window->property("helpTopic");
    // A valid "helpTopic" property wins over the class table. Its value is returned as it is, and
    // only HelpTopicUrl falls back to the start page later if the value is not a known topic.
    if (own.isValid())
        return own.toString();
    using namespace HelpTopic;
    // Keyed by the name that metaObject reports. For a class without Q_OBJECT, that name is the
    // name of its nearest base that has Q_OBJECT, so such a class maps by its base's name.
    static const QHash<QString, QString> topics = {
        { QStringLiteral("TfmTransaction"), Transactions },
        { QStringLiteral("TfmTransactionView"), Transactions },
        { QStringLiteral("TfmBulkDelete"), Transactions },
        { QStringLiteral("TfmSchedule"), Recurring },
        { QStringLiteral("TfmApproveTransactions"), Recurring },
        { QStringLiteral("TfmCategory"), Categories },
        { QStringLiteral("TfmInitialSetup"), Categories },
        { QStringLiteral("TfmReplaceDeletingCategory"), Categories },
        { QStringLiteral("TfmImportTransactions"), Import },
        { QStringLiteral("TfmImportLoading"), Import },
        { QStringLiteral("TfmCSVConfig"), Import },
        { QStringLiteral("TfmBackupSetup"), Backups },
        { QStringLiteral("TfmDBPassword"), Passwords },
        { QStringLiteral("TfmSetDBPassword"), Passwords },
        { QStringLiteral("TfmSelfTranslate"), Languages },
    };
    // Any class missing from the table gets the start page.
    return topics.value(QString::fromLatin1(window->metaObject()->className()), GettingStarted);
}

// Qt::Window makes the dialog a separate top-level window even when it has a parent.
TfmHelp::TfmHelp(QWidget *parent)
    : QDialog(parent, Qt::Window)
    , FTexts({
          { idCaption, QStringLiteral("%s Help") },
          { idContents, QStringLiteral("Contents") },
          { idBack, QStringLiteral("Back") },
          { idForward, QStringLiteral("Forward") },
          { idStartPage, QStringLiteral("Start page") },
      })
{
    EnsureProgramResources();
    setObjectName(QStringLiteral("fmHelp"));
    // The window is deleted on close. gHelpWindow is a QPointer, so it reads null afterwards, and
    // ShowTopic then builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/icons/hearthledger-lite-64.png")));

    lbContents = NamedWidget<QListWidget>(this, "lbContents");
    brPage = NamedWidget<QTextBrowser>(this, "brPage");
    sbBack = NamedWidget<QToolButton>(this, "sbBack");
    sbForward = NamedWidget<QToolButton>(this, "sbForward");
    sbHome = NamedWidget<QToolButton>(this, "sbHome");
    sbBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    sbForward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    sbHome->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    for (QToolButton *button : { sbBack, sbForward, sbHome })
        button->setAutoRaise(true);
    // Both arrows start disabled. The backwardAvailable and forwardAvailable connections below
    // enable them as the browser gains history.
    sbBack->setEnabled(false);
    sbForward->setEnabled(false);

    // Links to the web open in the browser; the pages' own links stay here.
    brPage->setOpenLinks(false);
    // Resource links and relative links are resolved against the current page: a link to
    // "reports.html" on qrc:/help/index.html opens qrc:/help/reports.html here and fires
    // sourceChanged. Any other scheme goes to OpenUrl.
    connect(brPage, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.scheme() == QLatin1String("qrc") || url.isRelative())
            brPage->setSource(brPage->source().resolved(url));
        else
            OpenUrl(url.toString());
    });
    // pageChanged runs on every page change, whether from a link, back, forward or OpenTopic, so
    // the contents row always follows the page.
    connect(brPage, &QTextBrowser::sourceChanged, this, &TfmHelp::pageChanged);
    connect(brPage, &QTextBrowser::backwardAvailable, sbBack, &QWidget::setEnabled);
    connect(brPage, &QTextBrowser::forwardAvailable, sbForward, &QWidget::setEnabled);
    connect(sbBack, &QToolButton::clicked, brPage, &QTextBrowser::backward);
    connect(sbForward, &QToolButton::clicked, brPage, &QTextBrowser::forward);
    connect(sbHome, &QToolButton::clicked, this, [this] { OpenTopic(HelpTopic::GettingStarted); });
    connect(lbContents, &QListWidget::currentRowChanged, this, [this](int row) {
        // Out-of-range rows are ignored, such as -1 when pageChanged clears the selection.
        // Choosing the topic already shown does not set the source again.
        if (row >= 0 && row < HelpTopics().size() && HelpTopics().at(row) != CurrentTopic())
            OpenTopic(HelpTopics().at(row));
    });

    auto *contentsPanel = new QWidget(this);
    auto *contentsColumn = new QVBoxLayout(contentsPanel);
    contentsColumn->setContentsMargins(0, 0, 0, 0);
    auto *laContents = NamedWidget<QLabel>(contentsPanel, "laContents");
    laContents->setBuddy(lbContents);
    contentsColumn->addWidget(laContents);
    contentsColumn->addWidget(lbContents);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(contentsPanel);
    splitter->addWidget(brPage);
    // Stretch factor 1 on the page gives it any extra width when the window grows. The contents
    // panel starts at 190 px and the page at 560 px.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 190, 560 });

    auto *tools = new QHBoxLayout;
    tools->addWidget(sbBack);
    tools->addWidget(sbForward);
    tools->addWidget(sbHome);
    tools->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);
    resize(780, 560);

    // The contents list is filled once, from the titles in the resources. applyTexts then sets the
    // default texts before the window is registered for translation.
    fillContents();
    applyTexts();
    RegisterWithTranslator(this);
}

// Pairs with RegisterWithTranslator in the constructor.
TfmHelp::~TfmHelp() { UnregisterFromTranslator(this); }

TfmHelp *TfmHelp::ShowTopic(const QString &topic, QWidget *parent)
{
    TfmHelp *help = nullptr;
    // Over a modal dialog, the help window is made a child of that dialog, so the modal input
    // block does not apply to it. The search looks only at direct children, so a help window
    // belonging to a nested dialog is not reused. These windows are never stored in gHelpWindow.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        // A window of the modal dialog's own is not blocked by it.
        help = modal->findChild<TfmHelp *>(QString(), Qt::FindDirectChildrenOnly);
        if (!help)
            help = new TfmHelp(modal);
    } else {
        // With no modal dialog, one help window is shared. It is parented to the caller's
        // top-level window, so it goes away with that window, and gHelpWindow then reads null.
        if (!gHelpWindow)
            gHelpWindow = new TfmHelp(parent ? parent->window() : nullptr);
        help = gHelpWindow;
    }
    help->OpenTopic(topic);
    // show, raise and activateWindow together bring a window that already exists to the front,
    // even when it is hidden or covered.
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

void TfmHelp::InstallHelpKey(QApplication *application)
{
    // The filter is parented to the application, which owns it and deletes it.
    application->installEventFilter(new THelpKeyFilter(application));
}

// Setting the source fires sourceChanged, so the contents row follows through pageChanged.
void TfmHelp::OpenTopic(const QString &topic) { brPage->setSource(HelpTopicUrl(topic)); }

QString TfmHelp::CurrentTopic() const { return topicOfUrl(brPage->source()); }

void TfmHelp::fillContents()
{
    // One item per topic, in HelpTopics order, which lets a topic's index serve as its row.
    for (const QString &topic : HelpTopics())
        lbContents->addItem(pageTitle(topic));
}

void TfmHelp::pageChanged(const QUrl &url)
{
    // A page outside HelpTopics gives -1, which clears the current row. The signal blocker stops
    // currentRowChanged, so the list's handler does not open the topic again.
    const int row = HelpTopics().indexOf(topicOfUrl(url));
    QSignalBlocker quiet(lbContents);
    lbContents->setCurrentRow(row);
}

void TfmHelp::Translate(quint16 iKey, const QString &value)
{
    // The texts are applied again only when Set reports true for the key.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmHelp::applyTexts()
{
    // The caption's placeholder takes the application title: "%s Help" becomes that title followed
    // by " Help".
    setWindowTitle(FormatText(FTexts[idCaption], { kApplicationTitle }));
    // The contents label was only a local in the constructor, so it is found again by its object
    // name.
    if (auto *label = findChild<QLabel *>(QStringLiteral("laContents")))
        label->setText(FTexts[idContents]);
    sbBack->setToolTip(FTexts[idBack]);
    sbForward->setToolTip(FTexts[idForward]);
    sbHome->setToolTip(FTexts[idStartPage]);
}
