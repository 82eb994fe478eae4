// SPDX-License-Identifier: GPL-3.0-or-later
// The approval window of due recurring transactions: one checked row per
// occurrence, sorted by schedule kind; the user unchecks what should not be
// stored yet and may edit an occurrence with a double-click before Proceed.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;
class TTransaction;
class Tdm;

class TfmApproveTransactions : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmApproveTransactions(Tdm &dm, QWidget *parent = nullptr);
    ~TfmApproveTransactions() override;

    // Offers the occurrences (edited in place, never stored here). Returns
    // the positions in occurrences of the rows checked at Proceed, in list
    // order; empty when cancelled. Nothing is shown for an empty list.
    static std::vector<int> ShowForApprove(
        const std::vector<TTransaction *> &occurrences, Tdm &dm, QWidget *parent = nullptr);

    // One checked row per occurrence, sorted by the kind text (stable, so
    // the occurrences of one recurring transaction keep their date order).
    void SetOccurrences(const std::vector<TTransaction *> &occurrences);
    // Positions in the list given to SetOccurrences of the checked rows, in list order.
    std::vector<int> CheckedPositions() const;
    // Opens the transaction dialog on the occurrence of a row.
    void EditRow(int row);

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override
    {
        return QStringLiteral("TfmApproveTransactions");
    }

private:
    void buildControls();
    void applyTexts();
    void showRow(int row);
    void selectAllClicked(bool checked);

    Tdm &FDm;
    TWindowTexts FTexts;
    // The occurrence and its position in the given list, in row order.
    std::vector<std::pair<TTransaction *, int>> FRows;
    QTableWidget *lvApprove;
    QCheckBox *ckSelectAll;
    QPushButton *btProceed;
    QPushButton *btCancel;
};
