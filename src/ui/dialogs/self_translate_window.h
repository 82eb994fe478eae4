// SPDX-License-Identifier: GPL-3.0-or-later
// The translation editor: shows every line of a language file beside the text
// of a base language, lets the user type the translations, saves the result
// as a language file in the data folder (where the translator finds it before
// the built-in languages), offers to send it to us, and hands the saved
// language back so that the program can switch to it.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TfmSelfTranslate : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmSelfTranslate(QWidget *parent = nullptr);
    ~TfmSelfTranslate() override;

    // Runs the editor modally. result is aLanguage, or the language just
    // saved when the user saved. The edit mode is selected when the current
    // language is the user's own. aSendAddress receives saved files; when
    // empty, the user is told where the file is instead.
    static void ShowSelfTranslate(const QString &aLanguage, const QString &AppInternalName,
        const QString &AppVersion, QString &result, const QString &aSendAddress,
        QWidget *parent = nullptr);

    // Uploads a saved language file to aSendAddress and tells the user how it
    // went; true when the server answered.
    bool SendLanguageFile(const QString &aLanguage, const QString &aFileName,
        const QString &AppInternalName, const QString &aSendAddress, const QString &AppVersion);

    // The address that receives language files (empty: none), and the product
    // code and version sent with a file.
    QString SendAddress;
    QString AppName;
    QString AppVer;

    void SetEditMode(bool edit);
    bool IsEditMode() const;
    // The language code of the chosen entry of a list; empty when none.
    QString GetSelectedLanguage(const QComboBox *cb) const;
    // The language being written: the new one, or in edit mode the edited one.
    QString GetTargetLanguage() const;
    QString GetBaseLanguage() const;
    // Fills the grid with the target's lines (the base's when the target has
    // none) beside the base's texts. Edits are discarded.
    void LoadTranslation(const QString &base, const QString &target);
    // The grid as language file lines: "id=text" entries and section headers.
    QStringList TranslationLines() const;
    bool IsDirty() const { return FDirty; }
    // The language saved last; empty before a save.
    QString SavedLanguage() const { return FSavedLanguage; }

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmSelfTranslate"); }

public slots:
    // Escape and the window's frame: unsaved edits are saved, thrown away or
    // kept open as the user answers.
    void reject() override;

protected:
    // Another place for the file when the data folder cannot take it; empty
    // when the user cancels.
    virtual QString ChooseSaveFileName(const QString &suggested);

private:
    void buildControls();
    void buildLayout();
    void applyTexts();
    void FillExistingLanguages();
    void FillNewLanguages();
    void modeChanged();
    void languageChosen();
    void translationEdited();
    void btSaveClick();
    // The file to write the target language to; empty when the user gave up.
    QString saveTranslation(const QString &target);

    TWindowTexts FTexts;
    bool FDirty = false;
    bool FLoading = false;
    QString FSavedLanguage;

    QRadioButton *rbCreateNewTranslation;
    QRadioButton *rbEditExistingTranslation;
    QComboBox *cbLanguageLocale;
    QLabel *laBasedOn;
    QComboBox *cbExistingLanguageLocale;
    QPushButton *btLoad;
    QLabel *laStep3;
    QTableWidget *listTranslation;
    QPushButton *btSave;
};
