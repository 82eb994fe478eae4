// SPDX-License-Identifier: GPL-3.0-or-later
// The prompt for the password of a protected budget file.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfmDBPassword : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmDBPassword(QWidget *parent = nullptr);
    ~TfmDBPassword() override;

    // Shows the prompt for the budget file fileName (known by alias), with
    // notice above the question when there is one; true with the entered text
    // when the user confirms. On cancel the password is left as it was.
    static bool GetPassword(QString &password, QWidget *parent, const QString &notice = QString(),
        const QString &fileName = QString(), const QString &alias = QString());

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmDBPassword"); }

private:
    void applyTexts();

    TWindowTexts FTexts;
    QLabel *lbNotice;
    QLabel *lbFile;
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QPushButton *Button2;
};
