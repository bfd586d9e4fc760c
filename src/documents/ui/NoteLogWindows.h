#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"
#include "platform/BaseForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TClientDataSet;
class TDataPacket;
class TDbGridEh;
class TPageBar;
class TPagedList;

// The windows of the notes' change log (documents/NoteLog.h): one note's rows, and the whole log.
// Both need the change-log permission. Both follow the writes of notes, on this computer or
// another, as the note list learns of them.

// Tells the user and gives false when the operator may not read the log.
bool MayReadNoteLog();

// 修改记录 of one note: its rows newest first, each expandable to what differed. Says so when the
// note has none.
void ShowNoteChangeLog(QWidget *owner, const QString &lsh, const QString &number);

// One note's rows as a tree: time, operator, computer, operation; the differences below each.
class TFrmNoteChangeLog : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmNoteChangeLog(QWidget *parent = nullptr);
    // The rows of note lsh as NoteLogOfNoteSql reads them. Filled again, the row the user is on
    // and the rows he opened stay so.
    void Fill(const QString &lsh, const QString &number, const TDataPacket &rows);
    // A write of notes: the rows are read again.
    void ExecuteCmd(const TCommandInfo &cmd) override;

    QTreeWidget *trRows;
    QPushButton *btnClose;

private:
    QString fLsh, fNumber;
};

// 系统维护 › 修改记录: the log filtered by period, operator, operation and note number, page by
// page, sortable by a title click, with the column settings and the spreadsheet export of the
// other lists; the differences of the current row below.
class TFrmNoteLog : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmNoteLog(QWidget *parent = nullptr);
    ~TFrmNoteLog() override;
    void ChuShiZhi() override;

    // Reads the first page under the filters as they are set.
    bool Query();
    // A write of notes: the page is read again, on the same page in the same order, the current
    // row kept where the page still holds it.
    void ExecuteCmd(const TCommandInfo &cmd) override;

    QCheckBox *chkPeriod;
    QDateEdit *dtpFrom, *dtpTo;
    QComboBox *cbbOperator, *cbbOperation;
    QLineEdit *EdtNoteNumber;
    QPushButton *btnQuery;
    QToolButton *btnColumns, *btnExport, *btnNoteLog;
    TPageBar *pnlPages;
    TDbGridEh *DbGrdEh1;
    QListWidget *lstChanges;

protected:
    void FirstShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showPage(bool loaded);
    void showChanges();
    void titleClicked(int column);
    void columnSettings();
    void sortSettings();
    void openNoteLog();

    TCols_yq fCols;
    TClientDataSet *fCds;
    std::unique_ptr<TPagedList> fList;
};

// Opens the log window, once the permission is checked.
void OpenNoteLogWindow();
