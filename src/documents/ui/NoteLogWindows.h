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
// Both need the change-log permission.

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
    // The rows as NoteLogOfNoteSql reads them.
    void Fill(const QString &number, const TDataPacket &rows);

    QTreeWidget *trRows;
    QPushButton *btnClose;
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
