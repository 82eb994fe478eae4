// SPDX-License-Identifier: GPL-3.0-or-later
// The question whether to check for a newer version now, with the two
// settings of the update check.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"
#include "update/update_ui.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TfmUpdateCheck : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // The dialog's result when closed by Close.
    static constexpr int kResultNo = 7;

    explicit TfmUpdateCheck(QWidget *parent = nullptr);
    ~TfmUpdateCheck() override;

    // Shows the question with UpdateSettings in the boxes. After Check or
    // Close the boxes are handed back in UpdateSettings; closing the window
    // by its frame leaves them as they were.
    static TUpdateQuestionAnswer CheckForUpdate(TUpdateSettings &UpdateSettings, QWidget *parent);

    void SetSettings(const TUpdateSettings &settings);
    TUpdateSettings Settings() const;
    // How the shown dialog was closed.
    TUpdateQuestionAnswer Answer() const;

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmUpdateCheck"); }

protected:
    // Escape presses Close, as the cancel button of the dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyTexts();

    TWindowTexts FTexts;
    QLabel *laMessage;
    QCheckBox *ckDoQuietly;
    QCheckBox *ckDoChecks;
    QPushButton *btCheck;
    QPushButton *btClose;
};
