// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that asks for a new database password twice (empty removes it).
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfmSetDBPassword : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmSetDBPassword(QWidget *parent = nullptr);
    ~TfmSetDBPassword() override;

    // True with the new password when the user confirms, false on cancel.
    static bool GetPassword(QString &password, QWidget *parent);

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmSetDBPassword"); }

private:
    void applyTexts();
    // Closes as confirmed only when both boxes hold the same text.
    void confirmWhenBothMatch();

    TWindowTexts FTexts;
    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QLineEdit *Edit2;
    QLabel *Label3;
    QPushButton *Button1;
    QPushButton *Button2;
};
