// SPDX-License-Identifier: GPL-3.0-or-later
// "Define CSV Structure": the user says which column of a CSV statement holds
// the date, the amounts, the descriptions and the rest, looking at the file
// as a table. The first proposal comes from the column names.
#pragma once

#include "i18n/translatable.h"
#include "import/csv_statement.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TCSVTableModel;

class TfmCSVConfig : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmCSVConfig(QWidget *parent = nullptr);
    ~TfmCSVConfig() override;

    // Shows the window for the file; not complete when the file does not
    // exist, cannot be opened as CSV or the user cancels.
    static TCSVConfig GetCSVConfig(const QString &aFileName, QWidget *parent = nullptr);

    // Opens the file with the chosen separator, refills the column lists and
    // guesses the columns; false (lists empty) when it cannot be opened.
    bool OpenFile(const QString &fileName);
    // The choices as they stand, with the opened table handed over.
    TCSVConfig TakeConfig();

    QComboBox *SeparatorList() const { return cbSeparator; }
    QComboBox *DateList() const { return cbDate; }
    QComboBox *AccountList() const { return cbAccount; }
    QComboBox *CheckNumList() const { return cbCheckNum; }
    QComboBox *AmountList() const { return cbAmountIn; }
    QComboBox *DebitList() const { return cbAmountOut; }
    QComboBox *Description1List() const { return cbDescription1; }
    QComboBox *Description2List() const { return cbDescription2; }
    QComboBox *ReferenceList() const { return cbReference; }
    QComboBox *CategoryList() const { return cbCategory; }
    QCheckBox *CreditDebitBox() const { return chCreditDebit; }
    QLabel *AmountLabel() const { return laAmountIn; }
    QLabel *DebitLabel() const { return laAmountOut; }
    QTableView *Preview() const { return grPreview; }
    // The separator an entry of the separator list stands for.
    QChar ChosenSeparator() const;

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmCSVConfig"); }

private:
    void buildControls();
    void buildLayout();
    void applyTexts();
    void fillSeparators();
    void separatorChanged();
    void creditDebitToggled();
    void fillColumnLists();
    void applyGuesses();
    QList<QComboBox *> columnLists() const;
    static void showUnused(QComboBox *list);

    TWindowTexts FTexts;
    QString FFileName;
    std::unique_ptr<TCSVTable> FTable;
    std::unique_ptr<TCSVTableModel> FModel;
    QLabel *laSeparator;
    QComboBox *cbSeparator;
    QLabel *laDate;
    QComboBox *cbDate;
    QLabel *laAccount;
    QComboBox *cbAccount;
    QLabel *laCheckNum;
    QComboBox *cbCheckNum;
    QCheckBox *chCreditDebit;
    QLabel *laAmountIn;
    QComboBox *cbAmountIn;
    QLabel *laAmountOut;
    QComboBox *cbAmountOut;
    QLabel *laDescription;
    QComboBox *cbDescription1;
    QComboBox *cbDescription2;
    QLabel *laReference;
    QComboBox *cbReference;
    QLabel *laCategory;
    QComboBox *cbCategory;
    QTableView *grPreview;
    QPushButton *btProceed;
    QPushButton *btCancel;
};

// The column window as the CSV reader asks for it.
class TUiCSVConfigProvider : public TCSVConfigProvider {
public:
    TCSVConfig GetCSVConfig(const QString &fileName) override;
};
