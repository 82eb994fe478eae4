// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: product name, version, the vendor's web site, credits and
// the licences of the program and of the libraries it is built on.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class TLinkLabel;

class TfmAbout : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // webSite: the vendor's address the link shows.
    explicit TfmAbout(const QString &webSite, QWidget *parent = nullptr);
    ~TfmAbout() override;

    static void ShowAbout(const QString &webSite, QWidget *parent);

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmAbout"); }

    // The translator's own credit from the current language file (may be empty).
    void SetTranslationCredit(const QString &credit);

private:
    class TCreditsSection;

    void applyTexts();
    QString creditsHtml() const;
    QString licenceHtml() const;

    TWindowTexts FTexts;
    QString FTranslationCredit;
    std::unique_ptr<TCreditsSection> FCredits;
    QLabel *imIcon;
    QLabel *laProduct;
    QLabel *laVersion;
    QLabel *laDescription;
    TLinkLabel *laWebSite;
    QTabWidget *pcInfo;
    QTextBrowser *meCredits;
    QTextBrowser *meLicence;
    QTreeWidget *lvParts;
    QPushButton *btClose;
};
