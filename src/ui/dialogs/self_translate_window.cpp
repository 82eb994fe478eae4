// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/self_translate_window.h"

#include "base/user_hooks.h"
#include "base/utilities.h"
#include "i18n/language_choices.h"
#include "i18n/translation_sender.h"
#include "i18n/translator.h"
#include "ui/widgets/dialog_helpers.h"
#include "ui/widgets/file_name_edit.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum TextId {
    idCaption = 32001,
    idCreateNew = 32002,
    idEditExisting = 32003,
    idTranslationHeading = 32005,
    idLoad = 32007,
    idOriginal = 32008,
    idTranslation = 32009,
    idSave = 32010,
    idCouldNotSave = 32011,
    idReceivedResponse = 32012,
    idUnableToSend = 32013,
    idSendQuestion = 32014,
    idSavedToSend = 30122,
    idSaveChanges = 30123,
};

enum Column { colOriginal = 0, colTranslation = 1 };

// Where a grid row keeps the key of its entry, or the whole line of a header.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kHeaderRole = Qt::UserRole + 1;

// The part of an entry line before its first "=", exactly as written.
QString LineKey(const QString &line) { return line.left(line.indexOf(QLatin1Char('='))); }
QString LineValue(const QString &line) { return line.mid(line.indexOf(QLatin1Char('=')) + 1); }
bool IsEntryLine(const QString &line) { return line.contains(QLatin1Char('=')); }

// The value of each key of lines; the first one where a key repeats.
QHash<QString, QString> ValuesByKey(const QStringList &lines)
{
    QHash<QString, QString> values;
    for (const QString &line : lines) {
        if (IsEntryLine(line) && !values.contains(LineKey(line)))
            values.insert(LineKey(line), LineValue(line));
    }
    return values;
}

QStringList LanguageLines(const QString &language)
{
    QStringList lines;
    if (!language.isEmpty())
        GetTranslator()->GetLanguageFile(language, lines);
    return lines;
}

// UTF-8 with a byte-order mark, one line per row; nothing is written, and an
// existing file is kept, unless every byte reaches the disk.
bool WriteLanguageFile(const QString &fileName, const QStringList &lines)
{
    if (lines.isEmpty() || fileName.isEmpty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    file.write(bytes);
    return file.commit();
}

void FillList(QComboBox *cb, const QList<TLanguageChoice> &choices, const QString &selected)
{
    cb->clear();
    for (const TLanguageChoice &choice : choices)
        cb->addItem(LeftToRightCaption(choice.Caption), choice.Code);
    cb->setCurrentIndex(IndexOfLanguage(choices, selected));
}

} // namespace

// The texts are built-in defaults keyed by TextId, and Translate replaces them one by one. The
// steps below run in a fixed order: both lists are filled before SetEditMode and LoadTranslation,
// because those read the lists' selections. The texts are applied after the grid exists, since
// applyTexts also sets the grid's column headers.
TfmSelfTranslate::TfmSelfTranslate(QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("Translate yourself! (Thank you in advance!)") },
          { idCreateNew, QStringLiteral("Create New Translation") },
          { idEditExisting, QStringLiteral("Edit Existing Translation") },
          { idTranslationHeading, QStringLiteral("Translation:") },
          { idLoad, QStringLiteral("Load") },
          { idOriginal, QStringLiteral("Original") },
          { idTranslation, QStringLiteral("Translation") },
          { idSave, QStringLiteral("Save") },
          { idCouldNotSave,
              QStringLiteral("Could not save the language file. Please select another location") },
          { idReceivedResponse, QStringLiteral("Received response:") },
          { idUnableToSend,
              QStringLiteral("Unable to send the file.\nPlease send us the file by email %s.") },
          { idSendQuestion,
              QStringLiteral("Would you like to send the language file to us to be included on "
                             "the official release?") },
          { idSavedToSend,
              QStringLiteral("Your translation is saved in the file %s. You can send this file "
                             "to the program's authors so that a later version includes it.") },
          { idSaveChanges,
              QStringLiteral("The translation has changes that are not saved. Save them?") },
      })
{
    setObjectName(QStringLiteral("fmSelfTranslate"));
    buildControls();
    buildLayout();
    // Fills the list of existing languages and selects the current language, so the first load has
    // a base to read.
    FillExistingLanguages();
    FillNewLanguages();
    // Create mode is the default; ShowSelfTranslate may switch to edit mode after construction.
    SetEditMode(false);
    // Loads the grid once here because the lists were filled with their signals blocked, so
    // languageChosen has not loaded anything yet.
    LoadTranslation(GetBaseLanguage(), GetTargetLanguage());
    applyTexts();
    // Registered last, once every control exists, because Translate calls applyTexts; the
    // destructor unregisters.
    RegisterWithTranslator(this);
}

TfmSelfTranslate::~TfmSelfTranslate() { UnregisterFromTranslator(this); }

void TfmSelfTranslate::buildControls()
{
    rbCreateNewTranslation = NamedWidget<QRadioButton>(this, "rbCreateNewTranslation");
    rbEditExistingTranslation = NamedWidget<QRadioButton>(this, "rbEditExistingTranslation");
    cbLanguageLocale = NamedWidget<QComboBox>(this, "cbLanguageLocale");
    laBasedOn = NamedWidget<QLabel>(this, "laBasedOn");
    laBasedOn->setText(QStringLiteral("Based on:"));
    cbExistingLanguageLocale = NamedWidget<QComboBox>(this, "cbExistingLanguageLocale");
    btLoad = NamedWidget<QPushButton>(this, "btLoad");
    laStep3 = NamedWidget<QLabel>(this, "laStep3");
    listTranslation = NamedWidget<QTableWidget>(this, "listTranslation");
    btSave = NamedWidget<QPushButton>(this, "btSave");

    // A change in either list goes through languageChosen, which reloads the grid only while
    // nothing has been typed.
    for (QComboBox *cb : { cbLanguageLocale, cbExistingLanguageLocale }) {
        cb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(cb, &QComboBox::currentIndexChanged, this, &TfmSelfTranslate::languageChosen);
    }
    listTranslation->setColumnCount(2);
    listTranslation->verticalHeader()->hide();
    // Each row is one text line high plus 6 pixels, because word wrap is off.
    listTranslation->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    listTranslation->setWordWrap(false);
    listTranslation->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    listTranslation->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any trigger, including plain typing, opens an editor; only translation cells can be edited,
    // because LoadTranslation gives original cells only ItemIsEnabled.
    listTranslation->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The buddy lets the heading's mnemonic move focus to the grid.
    laStep3->setBuddy(listTranslation);
    connect(
        listTranslation, &QTableWidget::itemChanged, this, &TfmSelfTranslate::translationEdited);
    connect(rbCreateNewTranslation, &QRadioButton::toggled, this, &TfmSelfTranslate::modeChanged);
    // Unlike a change of list, Load reloads even when FDirty is set, so typed translations are
    // replaced.
    connect(btLoad, &QPushButton::clicked, this,
        [this] { LoadTranslation(GetBaseLanguage(), GetTargetLanguage()); });
    connect(btSave, &QPushButton::clicked, this, &TfmSelfTranslate::btSaveClick);
}

void TfmSelfTranslate::buildLayout()
{
    auto *modes = new QHBoxLayout;
    modes->addWidget(rbCreateNewTranslation);
    modes->addWidget(rbEditExistingTranslation);
    modes->addStretch();

    auto *languages = new QHBoxLayout;
    languages->addWidget(cbLanguageLocale);
    languages->addWidget(laBasedOn);
    languages->addWidget(cbExistingLanguageLocale);
    languages->addWidget(btLoad);
    languages->addStretch();

    auto *column = new QVBoxLayout(this);
    column->addLayout(modes);
    column->addLayout(languages);
    column->addWidget(laStep3);
    column->addWidget(listTranslation, 1);
    // The dialog has no Cancel button; closing goes through reject.
    column->addLayout(ButtonRow({ btSave }));
    resize(720, 560);
}

void TfmSelfTranslate::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    rbCreateNewTranslation->setText(FTexts[idCreateNew]);
    rbEditExistingTranslation->setText(FTexts[idEditExisting]);
    laStep3->setText(FTexts[idTranslationHeading]);
    btLoad->setText(FTexts[idLoad]);
    listTranslation->setHorizontalHeaderLabels({ FTexts[idOriginal], FTexts[idTranslation] });
    btSave->setText(FTexts[idSave]);
}

void TfmSelfTranslate::Translate(quint16 iKey, const QString &value)
{
    // Set reports whether a text of this window changed; only then are the controls relabelled.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmSelfTranslate::FillExistingLanguages()
{
    // Blocks currentIndexChanged while the list is refilled; otherwise each step of clear and
    // addItem would call languageChosen and reload the grid.
    const QSignalBlocker quiet(cbExistingLanguageLocale);
    FillList(
        cbExistingLanguageLocale, ExistingLanguages(*GetTranslator()), GetTranslator()->Language());
}

void TfmSelfTranslate::FillNewLanguages()
{
    const QSignalBlocker quiet(cbLanguageLocale);
    // The new-language list starts at the default language, while the existing list starts at the
    // current language.
    FillList(
        cbLanguageLocale, NewLanguages(*GetTranslator()), GetTranslator()->GetDefaultLanguage());
}

void TfmSelfTranslate::SetEditMode(bool edit)
{
    (edit ? rbEditExistingTranslation : rbCreateNewTranslation)->setChecked(true);
    // Called directly because toggled is connected only to the create button: checking the edit
    // button while neither button is checked yet sends no toggled signal.
    modeChanged();
}

bool TfmSelfTranslate::IsEditMode() const { return rbEditExistingTranslation->isChecked(); }

void TfmSelfTranslate::modeChanged()
{
    const bool creating = !IsEditMode();
    // Only create mode has a separate new language and a base. In edit mode one list names both.
    cbLanguageLocale->setVisible(creating);
    laBasedOn->setVisible(creating);
}

QString TfmSelfTranslate::GetSelectedLanguage(const QComboBox *cb) const
{
    // With no entry chosen the code is empty, and LanguageLines then returns no lines for it.
    return cb->currentIndex() < 0 ? QString() : cb->currentData().toString();
}

QString TfmSelfTranslate::GetTargetLanguage() const
{
    // Base and target both read the existing list in edit mode, so the original column then shows
    // the edited language's own texts.
    return GetSelectedLanguage(IsEditMode() ? cbExistingLanguageLocale : cbLanguageLocale);
}

QString TfmSelfTranslate::GetBaseLanguage() const
{
    return GetSelectedLanguage(cbExistingLanguageLocale);
}

void TfmSelfTranslate::languageChosen()
{
    // Typed translations are not thrown away by a change of list.
    if (!FDirty)
        LoadTranslation(GetBaseLanguage(), GetTargetLanguage());
}

void TfmSelfTranslate::LoadTranslation(const QString &base, const QString &target)
{
    // Example: a base line "12=Save" and a target line "12=X" give a row showing "Save" beside the
    // editable "X". With no target lines at all, the base lines fill both columns.
    const QStringList baseLines = LanguageLines(base);
    QStringList lines = LanguageLines(target);
    if (lines.isEmpty())
        lines = baseLines;
    const QHash<QString, QString> originals = ValuesByKey(baseLines);

    // setItem sends itemChanged; FLoading keeps translationEdited from marking the freshly loaded
    // grid as edited.
    FLoading = true;
    // Spans are cleared along with the rows, so a header span from the last load cannot stay over
    // a new row.
    listTranslation->clearSpans();
    listTranslation->setRowCount(0);
    for (const QString &line : lines) {
        // Blank lines mean nothing in a language file.
        if (line.trimmed().isEmpty())
            continue;
        const int row = listTranslation->rowCount();
        listTranslation->insertRow(row);
        auto *original = new QTableWidgetItem;
        original->setFlags(Qt::ItemIsEnabled);
        listTranslation->setItem(row, colOriginal, original);
        // A line without "=" becomes a header row. Its text spans both columns and it has no
        // translation item, and TranslationLines writes it back unchanged.
        if (!IsEntryLine(line)) {
            original->setText(line);
            original->setData(kHeaderRole, true);
            QFont bold = original->font();
            bold.setBold(true);
            original->setFont(bold);
            listTranslation->setSpan(row, colOriginal, 1, 2);
            continue;
        }
        const QString key = LineKey(line);
        // The base's text for the key is shown; a key the base lacks shows the line's own value.
        original->setText(originals.value(key, LineValue(line)));
        original->setData(kKeyRole, key);
        auto *translation = new QTableWidgetItem(LineValue(line));
        translation->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        listTranslation->setItem(row, colTranslation, translation);
    }
    FLoading = false;
}

QStringList TfmSelfTranslate::TranslationLines() const
{
    QStringList lines;
    for (int row = 0; row < listTranslation->rowCount(); ++row) {
        const QTableWidgetItem *original = listTranslation->item(row, colOriginal);
        // Header rows are told apart by kHeaderRole, because only entry rows have a translation
        // item.
        if (original->data(kHeaderRole).toBool()) {
            lines << original->text();
            continue;
        }
        const QTableWidgetItem *translation = listTranslation->item(row, colTranslation);
        // Entries are rebuilt as key "=" text, with the key kept exactly as it was loaded.
        lines << original->data(kKeyRole).toString() + QLatin1Char('=') + translation->text();
    }
    return lines;
}

void TfmSelfTranslate::translationEdited()
{
    // Only edits made by the user set FDirty; changes made while loading are ignored.
    if (!FLoading)
        FDirty = true;
}

QString TfmSelfTranslate::ChooseSaveFileName(const QString &suggested)
{
    // Confirming an overwrite is the dialog's default.
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save the language file"), suggested,
        FilesFilter(QStringLiteral("LNG"), QStringLiteral("*.lng")));
}

QString TfmSelfTranslate::saveTranslation(const QString &target)
{
    const QStringList lines = TranslationLines();
    // The first attempt goes to the translator's write folder, named after the language code with
    // ".lng".
    QString fileName = GetTranslator()->GetPathToWrite() + target + QStringLiteral(".lng");
    // Retries until a write succeeds: each failure shows an error and asks for another name, and a
    // cancelled file dialog ends with an empty result.
    while (!WriteLanguageFile(fileName, lines)) {
        ShowMessageBox(FTexts[idCouldNotSave], MessageBoxFlags::IconError | MessageBoxFlags::Ok);
        fileName = ChooseSaveFileName(fileName);
        if (fileName.isEmpty())
            return QString();
    }
    return fileName;
}

void TfmSelfTranslate::btSaveClick()
{
    // A cell still being typed in counts.
    listTranslation->setCurrentItem(nullptr);
    const QString target = GetTargetLanguage();
    const QString fileName = saveTranslation(target);
    // An empty name means the user gave up choosing a place, so the window stays open and FDirty
    // stays set.
    if (fileName.isEmpty())
        return;
    FSavedLanguage = target;
    FDirty = false;
    // SendAddress empty: only the absolute path is shown. Otherwise the user is asked before the
    // file is uploaded.
    if (SendAddress.isEmpty()) {
        // Nowhere to send it: the user can pass the file on themselves.
        ShowMessageBox(FormatText(FTexts[idSavedToSend],
                           { QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()) }),
            MessageBoxFlags::IconInformation | MessageBoxFlags::Ok);
    } else if (QFileInfo::exists(fileName)
        && ShowMessageBox(
               FTexts[idSendQuestion], MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion)
            == MessageBoxResult::Yes) {
        SendLanguageFile(target, fileName, AppName, SendAddress, AppVer);
    }
    // Accepted is only reached here after a successful save, so SavedLanguage is set whenever
    // ShowSelfTranslate sees Accepted.
    accept();
}

void TfmSelfTranslate::reject()
{
    // A cell still being typed in counts.
    listTranslation->setCurrentItem(nullptr);
    if (FDirty) {
        // Only No discards the edits. Cancel, or closing the box, keeps the window open.
        switch (ShowMessageBox(
            FTexts[idSaveChanges], MessageBoxFlags::YesNoCancel | MessageBoxFlags::IconQuestion)) {
        case MessageBoxResult::Yes:
            // When the save is given up, btSaveClick returns without accepting, and the window
            // stays open.
            btSaveClick(); // closes the window once the file is saved
            return;
        case MessageBoxResult::No:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

bool TfmSelfTranslate::SendLanguageFile(const QString &aLanguage, const QString &aFileName,
    const QString &AppInternalName, const QString &aSendAddress, const QString &AppVersion)
{
    const QUrl address(aSendAddress);
    // PostLanguageFile gives no reply when sending failed; the user is then shown the support
    // email address instead.
    const std::optional<QString> reply
        = PostLanguageFile(address, { AppInternalName, AppVersion, aLanguage, aFileName });
    if (!reply) {
        ShowMessageBox(FormatText(FTexts[idUnableToSend], { kTranslationSupportEmail }),
            MessageBoxFlags::IconInformation | MessageBoxFlags::Ok);
        return false;
    }
    // The server's answer is shown as received, below the received-response heading.
    ShowMessageBox(FTexts[idReceivedResponse] + QLatin1Char('\n') + *reply,
        MessageBoxFlags::IconInformation | MessageBoxFlags::Ok);
    return true;
}

void TfmSelfTranslate::ShowSelfTranslate(const QString &aLanguage, const QString &AppInternalName,
    const QString &AppVersion, QString &result, const QString &aSendAddress, QWidget *parent)
{
    // Preset so that cancelling, or closing without saving, hands back the language the caller
    // passed in.
    result = aLanguage;
    TfmSelfTranslate window(parent);
    window.SendAddress = aSendAddress;
    window.AppName = AppInternalName;
    window.AppVer = AppVersion;
    const TLingwellTranslator &translator = *GetTranslator();
    // Starts in edit mode when the translator's current language is its default language.
    if (translator.Language() == translator.GetDefaultLanguage())
        window.SetEditMode(true);
    if (window.exec() == QDialog::Accepted)
        result = window.SavedLanguage();
}
