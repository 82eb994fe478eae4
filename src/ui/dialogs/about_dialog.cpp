// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/about_dialog.h"

#include "base/application_identity.h"
#include "base/program_parts.h"
#include "base/utilities.h"
#include "i18n/translator.h"
#include "ui/widgets/dialog_helpers.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/program_resources.h"
#include "update/update_addresses.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Keys under which the language file's TfmAbout section replaces the texts; FTexts starts with the
// English defaults given in the constructor.
enum TextId {
    idCaption = 10001,
    idVersion = 10002,
    idDescription = 10003,
    idWebSite = 10004,
    idCredits = 10005,
    idLicences = 10006,
    idClose = 10007,
    idFreeSoftware = 10008,
    idTranslation = 10009,
    idBuiltWith = 10010,
    idWrittenBy = 10011,
    idLibrary = 10012,
    idPartVersion = 10013,
    idLicence = 10014,
};

// The language file's own credit line: the translator's name.
constexpr int kTranslatorCreditId = 2;

} // namespace

// The "credits" section of the current language file.
class TfmAbout::TCreditsSection : public ITranslatable {
public:
    // Registered with the translator as its own section, so that entries of the "credits" section
    // reach the dialog as well as those of "TfmAbout".
    explicit TCreditsSection(TfmAbout &about)
        : FAbout(about)
    {
    }
    void Translate(quint16 iKey, const QString &value) override
    {
        // Only the translator's name is used and other credit keys are ignored. Trimming means a
        // value of only spaces counts as empty, and creditsHtml then leaves out the translation
        // paragraph.
        if (iKey == kTranslatorCreditId)
            FAbout.SetTranslationCredit(value.trimmed());
    }
    QString GetTranslateSectionName() const override { return QStringLiteral("credits"); }

private:
    TfmAbout &FAbout;
};

// The "%s" in the caption and version texts is filled by FormatText in applyTexts, so a
// translation has to keep that placeholder.
TfmAbout::TfmAbout(const QString &webSite, QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("About %s") },
          { idVersion, QStringLiteral("Version %s") },
          { idDescription,
              QStringLiteral("A program for keeping a household budget: income, expenses and "
                             "refunds, recurring transactions, categories, charts, reports and "
                             "bank statement import.") },
          { idWebSite, QStringLiteral("Web site") },
          { idCredits, QStringLiteral("Credits") },
          { idLicences, QStringLiteral("Licences") },
          { idClose, QStringLiteral("Close") },
          { idFreeSoftware,
              QStringLiteral("This program is free software: you can redistribute it and/or "
                             "modify it under the terms of the GNU General Public License as "
                             "published by the Free Software Foundation, either version 3 of the "
                             "License, or (at your option) any later version. It comes with "
                             "ABSOLUTELY NO WARRANTY.") },
          { idTranslation, QStringLiteral("Translation:") },
          { idBuiltWith,
              QStringLiteral("Built with these libraries, each under its own licence:") },
          { idWrittenBy,
              QStringLiteral("Written by the Hearthledger Lite developers. Thanks to everyone who "
                             "sent translations, bug reports and ideas.") },
          { idLibrary, QStringLiteral("Library") },
          { idPartVersion, QStringLiteral("Version") },
          { idLicence, QStringLiteral("Licence") },
      })
    , FCredits(std::make_unique<TCreditsSection>(*this))
{
    // Called before the icon pixmap is loaded from the ":/" resource path below.
    EnsureProgramResources();
    setObjectName(QStringLiteral("fmAbout"));
    imIcon = NamedWidget<QLabel>(this, "imIcon");
    imIcon->setPixmap(QPixmap(QStringLiteral(":/icons/hearthledger-lite-64.png")));
    laProduct = NamedWidget<QLabel>(this, "laProduct");
    laProduct->setText(kApplicationTitle);
    // The product name is drawn bold at 1.6 times the dialog's default point size.
    QFont big = laProduct->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    laProduct->setFont(big);
    laVersion = NamedWidget<QLabel>(this, "laVersion");
    laVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    laDescription = NamedWidget<QLabel>(this, "laDescription");
    laDescription->setWordWrap(true);
    laWebSite = NamedWidget<TLinkLabel>(this, "laWebSite");
    // The address is kept in the tooltip, and applyTexts reads it back to build the link's text on
    // each translation.
    laWebSite->setToolTip(webSite);

    pcInfo = NamedWidget<QTabWidget>(this, "pcInfo");
    meCredits = NamedWidget<QTextBrowser>(pcInfo, "meCredits");
    meLicence = NamedWidget<QTextBrowser>(pcInfo, "meLicence");
    // Without setOpenLinks(false) a QTextBrowser would try to load a clicked link into itself.
    // Here every anchor is passed to OpenUrl instead.
    for (QTextBrowser *text : { meCredits, meLicence }) {
        text->setOpenLinks(false);
        connect(text, &QTextBrowser::anchorClicked, this,
            [](const QUrl &url) { OpenUrl(url.toString()); });
    }
    lvParts = NamedWidget<QTreeWidget>(pcInfo, "lvParts");
    lvParts->setRootIsDecorated(false);
    lvParts->setColumnCount(3);
    // Each part's URL goes into the tooltip of column 0, which is where the itemActivated handler
    // below reads it back.
    for (const TProgramPart &part : ProgramParts()) {
        auto *item = new QTreeWidgetItem(lvParts, { part.Name, part.Version, part.Licence });
        item->setToolTip(0, part.Url);
    }
    lvParts->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(lvParts, &QTreeWidget::itemActivated, this,
        [](QTreeWidgetItem *item) { OpenUrl(item->toolTip(0)); });

    // The Licences tab stacks the licence text above the library list, and each gets equal
    // stretch.
    auto *licences = new QWidget(pcInfo);
    auto *licenceColumn = new QVBoxLayout(licences);
    licenceColumn->addWidget(meLicence, 1);
    licenceColumn->addWidget(lvParts, 1);
    // The tabs start without captions. applyTexts names them by index, so tab 0 must stay Credits
    // and tab 1 Licences.
    pcInfo->addTab(meCredits, QString());
    pcInfo->addTab(licences, QString());

    btClose = NamedWidget<QPushButton>(this, "btClose");
    btClose->setDefault(true);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *heading = new QVBoxLayout;
    heading->addWidget(laProduct);
    heading->addWidget(laVersion);
    heading->addWidget(laDescription);
    heading->addWidget(laWebSite);
    auto *top = new QHBoxLayout;
    top->addWidget(imIcon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(heading, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pcInfo, 1);
    layout->addLayout(ButtonRow({ btClose }));
    resize(560, 430);

    // applyTexts touches every widget, so it has to run after all of them exist. Both objects are
    // registered only once they are fully built.
    applyTexts();
    RegisterWithTranslator(this);
    RegisterWithTranslator(FCredits.get());
}

TfmAbout::~TfmAbout()
{
    // The objects are unregistered in reverse order of registration, while FCredits still exists;
    // the unique_ptr frees it only after this body has run.
    UnregisterFromTranslator(FCredits.get());
    UnregisterFromTranslator(this);
}

void TfmAbout::ShowAbout(const QString &webSite, QWidget *parent)
{
    // The dialog is modal and lives on the stack, so it is unregistered and destroyed as soon as
    // exec returns.
    TfmAbout about(webSite, parent);
    about.exec();
}

void TfmAbout::Translate(quint16 iKey, const QString &value)
{
    // Set reports whether the key was one of the dialog's texts; only then are all texts applied
    // again.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmAbout::SetTranslationCredit(const QString &credit)
{
    FTranslationCredit = credit;
    // Only the credits page depends on the translator's name, so only that page is rebuilt.
    meCredits->setHtml(creditsHtml());
}

void TfmAbout::applyTexts()
{
    setWindowTitle(FormatText(FTexts[idCaption], { kApplicationTitle }));
    laVersion->setText(FormatText(FTexts[idVersion], { ProgramVersion() }));
    laDescription->setText(FTexts[idDescription]);
    laWebSite->setText(FTexts[idWebSite] + QStringLiteral(": ") + laWebSite->toolTip());
    pcInfo->setTabText(0, FTexts[idCredits]);
    pcInfo->setTabText(1, FTexts[idLicences]);
    lvParts->setHeaderLabels({ FTexts[idLibrary], FTexts[idPartVersion], FTexts[idLicence] });
    btClose->setText(FTexts[idClose]);
    // The credits page is rebuilt here as well because its text comes from idWrittenBy and
    // idTranslation.
    meCredits->setHtml(creditsHtml());
    meLicence->setHtml(licenceHtml());
}

QString TfmAbout::creditsHtml() const
{
    // Translated texts are HTML-escaped, so a "<" or "&" in a language file shows as written
    // instead of being read as markup.
    QString html = QStringLiteral("<p>%1</p>").arg(FTexts[idWrittenBy].toHtmlEscaped());
    QStringList parts;
    for (const TProgramPart &part : ProgramParts())
        parts << QStringLiteral("<a href=\"%1\">%2</a>").arg(part.Url, part.Name.toHtmlEscaped());
    html += QStringLiteral("<p>%1</p>").arg(parts.join(QStringLiteral(" &middot; ")));
    if (!FTranslationCredit.isEmpty())
        html += QStringLiteral("<p><b>%1</b> %2</p>")
                    .arg(FTexts[idTranslation].toHtmlEscaped(), FTranslationCredit.toHtmlEscaped());
    return html;
}

QString TfmAbout::licenceHtml() const
{
    // The program's licence name links to its URL, followed by the free-software notice and the
    // introduction to the library list shown below it.
    return QStringLiteral("<p><b>%1</b> &mdash; <a href=\"%2\">%3</a></p><p>%4</p><p>%5</p>")
        .arg(kApplicationTitle, kProgramLicenceUrl, kProgramLicence,
            FTexts[idFreeSoftware].toHtmlEscaped(), FTexts[idBuiltWith].toHtmlEscaped());
}
