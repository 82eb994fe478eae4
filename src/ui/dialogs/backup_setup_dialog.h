// SPDX-License-Identifier: GPL-3.0-or-later
// The backup settings dialog: the backup folder, the text put into backup
// names and how many older backups are kept.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
struct TBackupSettings;

class TfmBackupSetup : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmBackupSetup(QWidget *parent = nullptr);
    ~TfmBackupSetup() override;

    // Shows settings; on Save they take the boxes' values and the result is true.
    static bool GetSettings(TBackupSettings &settings, QWidget *parent);

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmBackupSetup"); }

private:
    void applyTexts();
    void browseLocation();

    TWindowTexts FTexts;
    QLabel *Label1;
    QLineEdit *edLocation;
    QToolButton *btBrowseLocation;
    QLabel *Label2;
    QLineEdit *edSuffix;
    QLabel *Label3;
    QSpinBox *edNumber;
    QPushButton *Button1;
    QPushButton *Button2;
};
