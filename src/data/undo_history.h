// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of the changes to the open budget file. Temporary triggers on
// every table of the file log the old form of each row a statement inserts,
// changes or deletes, so no command can forget to register; one user command
// (a step, begun and ended around it, nested steps folding into the outer
// one) becomes one entry of the history. Undoing a step writes the logged rows
// back in reverse order; the triggers log that too, which is the step's redo.
// The autoincrement counters cannot carry triggers and are kept per step.
// The month figures are left to their own triggers, which follow every row
// written back.
//
// The log lives in the connection's temporary schema, held in memory, and
// between steps in this object's memory: nothing of it reaches a file.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <deque>
#include <memory>
#include <vector>

class TDatabase;

// What a step did, for its name in the Edit menu.
enum class TUndoKind {
    Change,
    AddTransaction,
    EditTransaction,
    DeleteTransaction,
    DeleteTransactions,
    SetCategory,
    AddCategory,
    EditCategory,
    DeleteCategory,
    AddRecurring,
    EditRecurring,
    DeleteRecurring,
    ProcessRecurring,
    ApproveDue,
    Import,
    DeleteRange,
    InitialCategories,
};

// Why a history ended.
enum class TUndoEnd {
    Closed,
    OtherFile,
    Compacted,
    Restored,
    PasswordChanged,
    ChangedOutside,
    Failed,
};

struct TUndoStepInfo {
    TUndoKind Kind = TUndoKind::Change;
    QString Name; // e.g. the category's name
    int Count = 0; // transactions the step touched
};

// Where an undone or redone step took effect: the first row it touched,
// transactions first, then recurring items, then categories.
struct TUndoPlace {
    bool Done = false;
    QString Table; // empty when the step touched none of those tables
    qint64 RowId = 0;
    bool Exists = false; // the row is there after the step
    QVariant Date; // tdate (tnext for recurring items) of the row
};

class TUndoHistory : public QObject {
    Q_OBJECT

public:
    // Steps kept at most, and the logged rows of all steps together (the
    // newest step is kept whatever its size).
    static constexpr int kMaxSteps = 500;
    static constexpr qint64 kMaxRows = 500000;

    explicit TUndoHistory(TDatabase &database, QObject *parent = nullptr);
    ~TUndoHistory() override;

    // After the connection opened a file: records from now on. A history kept
    // over a close goes on only when the same file comes back unchanged.
    void Attach();
    // Before the connection closes: keeps what was recorded.
    void Detach();
    // Forgets every step; Ended says why when there was one to undo or redo.
    void End(TUndoEnd reason);

    void BeginStep(TUndoKind kind, const QString &name = QString());
    void EndStep();

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // The step the next undo or redo takes back; null when none.
    const TUndoStepInfo *NextUndo() const;
    const TUndoStepInfo *NextRedo() const;
    int UndoCount() const { return static_cast<int>(FUndo.size()); }
    int RedoCount() const { return static_cast<int>(FRedo.size()); }
    qint64 RowCount() const { return FRowCount; }

    // Takes the last step back (or does the last undone one again). On a
    // failure the file stays as it was and the history ends.
    TUndoPlace Undo();
    TUndoPlace Redo();
    // Makes a step of changes recorded outside any step; false while a
    // transaction is open.
    bool Settle();

signals:
    void Changed();
    void Ended(TUndoEnd reason);

private:
    struct TTable;
    struct TEntry;
    struct TStep;
    using TSequence = QList<QPair<QString, qint64>>;

    bool recording() const;
    void createLog();
    std::vector<TEntry> takeLog();
    TSequence readSequence();
    void writeSequence(const TSequence &sequence);
    qint64 dataVersion();
    void push(std::unique_ptr<TStep> step, bool clearRedo);
    void trim();
    TUndoPlace apply(bool redo);
    void clear();
    QString fileStamp() const;

    TDatabase &FDb;
    std::vector<TTable> FTables;
    QStringList FLayout;
    std::deque<std::unique_ptr<TStep>> FUndo;
    std::deque<std::unique_ptr<TStep>> FRedo;
    qint64 FRowCount = 0;
    int FDepth = 0;
    TUndoStepInfo FOpen;
    bool FOpenExplicit = false;
    TSequence FSequence;
    qint64 FDataVersion = 0;
    void *FHandle = nullptr; // the connection the triggers were made on
    QString FFileName;
    QString FFileStamp;
};

// A step for as long as it lives.
class TUndoStep {
public:
    TUndoStep(TUndoHistory &history, TUndoKind kind, const QString &name = QString())
        : FHistory(history)
    {
        FHistory.BeginStep(kind, name);
    }
    ~TUndoStep() { FHistory.EndStep(); }
    TUndoStep(const TUndoStep &) = delete;
    TUndoStep &operator=(const TUndoStep &) = delete;

private:
    TUndoHistory &FHistory;
};
