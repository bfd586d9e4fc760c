/*
 * Shows the notes' change log in two windows: a modal tree of one note's log rows, and a paged,
 * filterable grid over the whole log. ShowNoteChangeLog checks the permission, reads the note's
 * rows with NoteLogOfNoteSql and opens TFrmNoteChangeLog only when there are some; Fill builds the
 * tree, and ExecuteCmd refills it after note writes. TFrmNoteLog keeps its column settings in
 * fCols and its page of rows in fCds, and leaves paging to fList, which Query feeds with a row
 * statement and a count statement over logSource. Every load then passes through showPage, which
 * refreshes the page figures, the sort marks and the change lines of the current row.
 */
#include "documents/ui/NoteLogWindows.h"

#include "columns/ui/ColInfoSet.h"
#include "columns/ui/PaiXuSeZhi.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "data/NoteLog.h"
#include "documents/NoteKind.h"
#include "columns/PagedList.h"
#include "platform/ColsGrid.h"
#include "platform/DbGridEh.h"
#include "platform/FormParts.h"
#include "platform/ListBars.h"
#include "users/Operators.h"
#include "data/User.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr qint64 ErrSaveExcel = 202612131801;
constexpr qint64 ErrSaveColFile = 202612131802;

// Key column of the paged list and of Locate, and the field the default sort orders descending.
const QString Key = QStringLiteral("id");

// Stock column set, handed to LoadDbGrdCols and FillDbgrdCol as the builder of the grid's columns.
// Each field must be a column that logSource selects. id and note_key are hidden but still read:
// the pager keys on id, and openNoteLog reads note_key.
void noteLogColumns(TCols_yq &cols)
{
    struct Column
    {
        const char *field;
        const char16_t *caption;
        TSuJuLeiXin_yq type;
        TLieXianShiFangShi shown;
        int width;
    };
    const Column columns[] = {
        {"logged_at", u"时间", sjlxRqsj, lxsXianShi, 150}, {"operation_name", u"操作", sjlxWb, lxsXianShi, 80},
        {"note_number", u"单据编号", sjlxWb, lxsXianShi, 130}, {"operator_name", u"操作员", sjlxWb, lxsXianShi, 90},
        {"computer", u"电脑名称", sjlxWb, lxsXianShi, 120},  {"id", u"序号", sjlxZs, lxsYinCang, 60},
        {"note_key", u"流水号", sjlxWb, lxsYinCang, 140},    {"changes", u"修改内容", sjlxWb, lxsBiYin, 80},
    };
    // Cleared first, so that calling the builder again does not double the columns.
    cols.ColInfos.clear();
    for (const Column &c : columns) {
        TColInfo_yq info;
        info.DbZdm = QLatin1String(c.field);
        info.CxXsm = QString::fromUtf16(c.caption);
        info.Sjlx = c.type;
        info.XSFS = c.shown;
        info.Lk = c.width;
        cols.ColInfos.append(info);
    }
    // The single-field and the multi-field sort members are both set to id descending, so either
    // sort type starts from the same order.
    cols.SortType = SingleFieldSort;
    cols.SortField = Key;
    cols.SortValue = QStringLiteral("DESC");
    cols.SortFields = {Key};
    cols.SortValues = {QStringLiteral("DESC")};
}

// The log with the operation's name beside its code, so that the list sorts, shows and exports the
// name the user reads.
QString logSource()
{
    // One WHEN per operation code. For codes x and y the text reads "case operation when 'x' then
    // <name of x> when 'y' then <name of y> else operation end", so a code with no name shows as
    // the raw code. The alias l makes the select a derived table that RowSql and CountSql can read
    // from.
    QString names;
    for (const QString &code : NoteOperationCodes())
        names += QStringLiteral(" when ") + QuotedStr(code) + QStringLiteral(" then ") + QuotedStr(NoteOperationName(code));
    return QStringLiteral("(select id, logged_at, operator_name, computer, operation, case operation") + names
           + QStringLiteral(" else operation end as operation_name, note_key, note_number, changes from shd_note_log) l");
}

// Whether a broadcast tells of a write of notes (each leaves its rows in the log first).
bool isNoteWrite(const TCommandInfo &cmd)
{
    // Only these five message kinds count, and only when Par1 names the delivery note's header
    // view (compared without regard to case). Any other message leaves both windows as they are.
    switch (cmd.MessageID) {
    case Msg::RecordAdded:
    case Msg::RecordChanged:
    case Msg::RecordsDeleted:
    case Msg::SettlementDone:
    case Msg::RecordsImported:
        return cmd.Par1.toString().compare(DeliveryNoteKind().HeaderView, Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

// Always returns at least one line: a placeholder when the stored text does not parse, another
// when the parsed difference describes nothing. Otherwise it returns the lines DescribeNoteDiff
// gives.
QStringList changesText(const QString &stored)
{
    TNoteDiff diff;
    if (!ParseNoteDiff(stored, diff))
        return {QStringLiteral("（无法读取的修改内容）")};
    const QStringList lines = DescribeNoteDiff(diff);
    return lines.isEmpty() ? QStringList{QStringLiteral("（没有变化）")} : lines;
}

} // namespace

// Callers only need to return on false, because the refusal message has already been shown here.
bool MayReadNoteLog()
{
    if (User.GetQuanXian(Permission::NoteChangeLog))
        return true;
    ShowTiShi(QStringLiteral("当前用户没有“修改记录”权限！"));
    return false;
}

// ---- one note --------------------------------------------------------------------------------

TFrmNoteChangeLog::TFrmNoteChangeLog(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmNoteChangeLog"));
    setWindowTitle(QStringLiteral("修改记录"));
    resize(760, 480);
    // Remembers the size the user gives it, as other stand-alone windows do.
    sName = QStringLiteral("FrmNoteChangeLog");
    fIniFile = ZtInfo.IniFile;
    fSizeable = true;
    trRows = new QTreeWidget(this);
    trRows->setObjectName(QStringLiteral("trRows"));
    trRows->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("操作"), QStringLiteral("操作员"), QStringLiteral("电脑名称")});
    // Wide first column for the time. The change lines below each row span every column, so this
    // width does not limit them.
    trRows->setColumnWidth(0, 220);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    SetCancelButton(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(trRows, 1);
    auto *bottom = new QHBoxLayout;
    // Right arrow and double-click are QTreeWidget's own ways to expand an item.
    bottom->addWidget(new QLabel(QStringLiteral("→ 或双击展开一条记录的修改内容"), this));
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
}

void TFrmNoteChangeLog::Fill(const QString &lsh, const QString &number, const TDataPacket &rows)
{
    // Kept so that ExecuteCmd can read the same note again and keep the title.
    fLsh = lsh;
    fNumber = number;
    setWindowTitle(QStringLiteral("修改记录 - ") + number);
    // Rows by their id in the log, so that a refill finds the user's again.
    const QTreeWidgetItem *current = trRows->currentItem();
    while (current && current->parent())
        current = current->parent();
    // Stays invalid when nothing is current; no row is then matched below.
    const QVariant currentId = current ? current->data(0, Qt::UserRole) : QVariant();
    QSet<QString> opened;
    for (int i = 0; i < trRows->topLevelItemCount(); ++i)
        if (trRows->topLevelItem(i)->isExpanded())
            opened.insert(trRows->topLevelItem(i)->data(0, Qt::UserRole).toString());
    // Clearing deletes the old items, so the current id and the open ids must be read before this
    // line.
    trRows->clear();
    QTreeWidgetItem *again = nullptr;
    for (int r = 0; r < rows.RecordCount(); ++r) {
        auto *item = new QTreeWidgetItem(trRows);
        const QString id = rows.Value(r, QStringLiteral("id")).toString();
        item->setData(0, Qt::UserRole, id);
        if (currentId.isValid() && id == currentId.toString())
            again = item;
        item->setText(0, FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), rows.Value(r, QStringLiteral("logged_at")).toDateTime()));
        item->setText(1, NoteOperationName(rows.Value(r, QStringLiteral("operation")).toString()));
        item->setText(2, rows.Value(r, QStringLiteral("operator_name")).toString());
        item->setText(3, rows.Value(r, QStringLiteral("computer")).toString());
        // Each described change becomes a child row spanning all columns.
        for (const QString &line : changesText(rows.Value(r, QStringLiteral("changes")).toString())) {
            auto *child = new QTreeWidgetItem(item);
            child->setText(0, line);
            child->setFirstColumnSpanned(true);
        }
        // Only rows the user had opened open again; on the first fill none are open.
        item->setExpanded(opened.contains(id));
    }
    // Returns to the same log row if it is still there, else the first row; an empty packet leaves
    // nothing current.
    if (again)
        trRows->setCurrentItem(again);
    else if (trRows->topLevelItemCount() > 0)
        trRows->setCurrentItem(trRows->topLevelItem(0));
}

void TFrmNoteChangeLog::ExecuteCmd(const TCommandInfo &cmd)
{
    // fLsh is empty until Fill has run. A failed read leaves the tree as it was.
    if (fLsh.isEmpty() || !isNoteWrite(cmd))
        return;
    QVector<TDataPacket> data;
    if (Dm1->dmGetSj2({NoteLogOfNoteSql(fLsh)}, data))
        Fill(fLsh, fNumber, data[0]);
}

void ShowNoteChangeLog(QWidget *owner, const QString &lsh, const QString &number)
{
    // An empty key returns quietly, before the permission is checked or any message is shown.
    if (lsh.isEmpty() || !MayReadNoteLog())
        return;
    QVector<TDataPacket> data;
    if (!Dm1->dmGetSj2({NoteLogOfNoteSql(lsh)}, data))
        return;
    // A note with no log rows gets a message and no window.
    if (data[0].RecordCount() == 0) {
        ShowTiShi(QStringLiteral("此单据没有修改记录！"));
        return;
    }
    auto *form = new TFrmNoteChangeLog(owner);
    form->setWindowFlag(Qt::Dialog);
    // With no number given, the first row's note_number is used for the title.
    form->Fill(lsh, number.isEmpty() ? data[0].Value(0, QStringLiteral("note_number")).toString() : number, data[0]);
    ShowModalForm(form);
}

// ---- the whole log ---------------------------------------------------------------------------

TFrmNoteLog::TFrmNoteLog(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmNoteLog"));
    setWindowTitle(QStringLiteral("修改记录"));
    setMinimumSize(800, 500);
    fCds = new TClientDataSet(this);
    fCds->setObjectName(QStringLiteral("ClientDataSetZb"));
    // fList keeps pointers to fCds and fCols. fCols is declared before fList, so it is destroyed
    // after fList. fCds, a child object, is deleted by the base class after both.
    fList = std::make_unique<TPagedList>(fCds, &fCols, Key);

    auto *tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    btnNoteLog = AddToolButton(tlb1, "btnNoteLog", QStringLiteral("本单修改记录"));
    btnColumns = AddToolButton(tlb1, "btnColumns", QStringLiteral("置列显示"));
    btnExport = AddToolButton(tlb1, "btnExport", QStringLiteral("保存Excel"));

    auto *filters = new QWidget(this);
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(6, 4, 6, 4);
    chkPeriod = new QCheckBox(QStringLiteral("日期"), filters);
    chkPeriod->setObjectName(QStringLiteral("chkPeriod"));
    chkPeriod->setChecked(true);
    const QDate today = Clock::Today();
    // The period starts at the first day of the current month and ends today; on the 15th, for
    // example, it covers the 1st to the 15th.
    dtpFrom = new QDateEdit(QDate(today.year(), today.month(), 1), filters);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpTo = new QDateEdit(today, filters);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    cbbOperator = new QComboBox(filters);
    cbbOperator->setObjectName(QStringLiteral("cbbOperator"));
    // Editable, because Query reads currentText: a typed name filters just as a listed one does.
    cbbOperator->setEditable(true);
    cbbOperator->setMinimumWidth(100);
    cbbOperation = new QComboBox(filters);
    cbbOperation->setObjectName(QStringLiteral("cbbOperation"));
    // The empty data of "全部" makes filter.operation empty, which Query passes on as no operation
    // filter.
    cbbOperation->addItem(QStringLiteral("全部"), QString());
    for (const QString &code : NoteOperationCodes())
        cbbOperation->addItem(NoteOperationName(code), code);
    EdtNoteNumber = new QLineEdit(filters);
    EdtNoteNumber->setObjectName(QStringLiteral("EdtNoteNumber"));
    btnQuery = new QPushButton(QStringLiteral("查询"), filters);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    const auto label = [filters](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, filters);
        l->setBuddy(buddy);
        return l;
    };
    row->addWidget(chkPeriod);
    row->addWidget(dtpFrom);
    row->addWidget(new QLabel(QStringLiteral("至"), filters));
    row->addWidget(dtpTo);
    row->addWidget(label(QStringLiteral("操作员(&Y)"), cbbOperator));
    row->addWidget(cbbOperator);
    row->addWidget(label(QStringLiteral("操作(&C)"), cbbOperation));
    row->addWidget(cbbOperation);
    row->addWidget(label(QStringLiteral("单据编号(&B)"), EdtNoteNumber));
    row->addWidget(EdtNoteNumber, 1);
    row->addWidget(btnQuery);

    pnlPages = new TPageBar({"btn19", "btn20", "btn17", "btn16", "btn15", "btn18", "btn22"}, this);
    DbGrdEh1 = new TDbGridEh(this);
    DbGrdEh1->setObjectName(QStringLiteral("DbGrdEh1"));
    DbGrdEh1->SetDataSet(fCds);
    lstChanges = new QListWidget(this);
    lstChanges->setObjectName(QStringLiteral("lstChanges"));
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DbGrdEh1);
    split->addWidget(lstChanges);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlb1);
    layout->addWidget(filters);
    layout->addWidget(pnlPages);
    layout->addWidget(split, 1);

    connect(btnQuery, &QPushButton::clicked, this, &TFrmNoteLog::Query);
    connect(EdtNoteNumber, &QLineEdit::returnPressed, this, &TFrmNoteLog::Query);
    // With the period unchecked the dates are only disabled; Query then leaves filter.from and
    // filter.to unset.
    connect(chkPeriod, &QCheckBox::toggled, this, [this](bool on) {
        dtpFrom->setEnabled(on);
        dtpTo->setEnabled(on);
    });
    // Each pager call returns whether a page was loaded, and showPage does nothing on false.
    connect(pnlPages->Previous, &QPushButton::clicked, this, [this] { showPage(fList->PreviousPage()); });
    connect(pnlPages->Next, &QPushButton::clicked, this, [this] { showPage(fList->NextPage()); });
    connect(pnlPages->First, &QPushButton::clicked, this, [this] { showPage(fList->FirstPage()); });
    connect(pnlPages->Last, &QPushButton::clicked, this, [this] { showPage(fList->LastPage()); });
    connect(pnlPages->GoTo, &QPushButton::clicked, this, [this] { showPage(fList->AskPage()); });
    connect(pnlPages->PageSize, &QPushButton::clicked, this, [this] { showPage(fList->AskPageSize()); });
    connect(pnlPages->Sort, &QPushButton::clicked, this, &TFrmNoteLog::sortSettings);
    connect(DbGrdEh1, &TDbGridEh::TitleClick, this, &TFrmNoteLog::titleClicked);
    connect(DbGrdEh1, &TDbGridEh::RowActivated, this, &TFrmNoteLog::openNoteLog);
    // Keeps the lower list on the grid's current row as the cursor moves.
    connect(fCds, &TClientDataSet::CursorMoved, this, &TFrmNoteLog::showChanges);
    connect(btnNoteLog, &QToolButton::clicked, this, &TFrmNoteLog::openNoteLog);
    connect(btnColumns, &QToolButton::clicked, this, &TFrmNoteLog::columnSettings);
    connect(btnExport, &QToolButton::clicked, this, [this] { SaveDbGrdToExcel(DbGrdEh1, ErrSaveExcel, windowTitle()); });
}

// Defined here, where TPagedList is a complete type, as unique_ptr's deleter requires.
TFrmNoteLog::~TFrmNoteLog() = default;

void TFrmNoteLog::ChuShiZhi()
{
    // FirstShow and closeEvent read and write the page size under sName in fIniFile.
    sName = QStringLiteral("FrmNoteLog");
    TabSheetName = sName;
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
}

void TFrmNoteLog::FirstShow()
{
    // Loads the saved columns from the column file, building them with noteLogColumns as the stock
    // set.
    LoadDbGrdCols(fCols, noteLogColumns, ColumnFile(), DbGrdEh1);
    pnlPages->ShowSortType(fCols.SortType);
    fList->SetRecordInAPage(ReadIniInt(QStringLiteral("fRecordInAPage"), sName, fIniFile, kDefaultPageSize));
    QVector<TDataPacket> operators;
    // The operator list holds the distinct names in the log, after an empty first item that means
    // no operator filter. If the read fails, the combo stays empty but can still be typed into.
    if (Dm1->dmGetSj2({QStringLiteral("select distinct operator_name from shd_note_log order by 1")}, operators)) {
        cbbOperator->addItem(QString());
        for (int r = 0; r < operators[0].RecordCount(); ++r)
            cbbOperator->addItem(operators[0].Value(r, QStringLiteral("operator_name")).toString());
    }
    Query();
}

bool TFrmNoteLog::Query()
{
    // A start after the end, such as the 2nd against the 1st, is refused with a message; the list
    // keeps its old rows.
    if (chkPeriod->isChecked() && dtpFrom->date() > dtpTo->date()) {
        ShowTiShi(QStringLiteral("开始日期不能晚于结束日期！"));
        return false;
    }
    TNoteLogFilter filter;
    if (chkPeriod->isChecked()) {
        filter.from = dtpFrom->date();
        filter.to = dtpTo->date();
    }
    filter.operatorName = cbbOperator->currentText().trimmed();
    filter.operation = cbbOperation->currentData().toString();
    filter.noteNumber = EdtNoteNumber->text().trimmed();
    const QString condition = NoteLogWhere(filter);
    // NoteLogWhere gives an empty condition when no filter is set, and then no where clause is
    // added.
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition;
    // The row and count statements share the same source and the same where, so the page figures
    // agree with the rows.
    fList->SetQuery(RowSql(fCols, logSource(), where), CountSql(logSource(), where));
    const bool loaded = fList->Load();
    showPage(loaded);
    return loaded;
}

void TFrmNoteLog::ExecuteCmd(const TCommandInfo &cmd)
{
    // Before the first Query there is no statement to repeat.
    if (fList->RowSql().isEmpty() || !isNoteWrite(cmd))
        return;
    // Read before Load replaces fCds's rows. Locate then puts the cursor back only if that row is
    // on the reloaded page.
    const QString key = fList->CurrentKey();
    const bool loaded = fList->Load();
    if (loaded && !key.isEmpty())
        fCds->Locate(Key, key);
    showPage(loaded);
}

void TFrmNoteLog::showPage(bool loaded)
{
    // A failed load leaves the figures, marks and change list as they were.
    if (!loaded)
        return;
    pnlPages->ShowFigures(fList->Figures());
    SetSortMarks(DbGrdEh1, fCols);
    showChanges();
}

void TFrmNoteLog::showChanges()
{
    // Cleared first, so that an empty page or a missing changes column leaves the list empty
    // rather than stale.
    lstChanges->clear();
    const int row = fCds->RecNo();
    const int field = fCds->FieldIndex(QStringLiteral("changes"));
    // RecNo is negative when no row is current. FieldIndex is negative when the grid's data lacks
    // the changes column.
    if (row < 0 || field < 0)
        return;
    lstChanges->addItems(changesText(fCds->Value(row, field).toString()));
}

void TFrmNoteLog::titleClicked(int column)
{
    // Reloads only when SortByTitle reports that the order changed.
    if (SortByTitle(DbGrdEh1, fCols, column))
        showPage(fList->Load());
}

void TFrmNoteLog::sortSettings()
{
    if (PaiXuSeZhi(this, fCols))
        showPage(fList->Load());
    // The pager's sort type is refreshed even when the dialog was cancelled.
    pnlPages->ShowSortType(fCols.SortType);
}

void TFrmNoteLog::columnSettings()
{
    // Copies the grid's current widths and order into fCols, so that the dialog starts from what
    // is on screen.
    SetColSortandWidthFromDbGrd(fCols, DbGrdEh1);
    if (!ColInfoSet(this, fCols, Xs))
        return;
    // Only the grid's columns are rebuilt here; the page is not read again.
    FillDbgrdCol(fCols, DbGrdEh1, noteLogColumns);
    SetSortMarks(DbGrdEh1, fCols);
}

void TFrmNoteLog::openNoteLog()
{
    // Reached both by activating a grid row and by the toolbar button. Either way it opens the log
    // of the note behind the current row, through its hidden note_key.
    const int row = fCds->RecNo();
    if (row < 0)
        return;
    ShowNoteChangeLog(this, fCds->Value(row, QStringLiteral("note_key")).toString(),
                      fCds->Value(row, QStringLiteral("note_number")).toString());
}

void TFrmNoteLog::closeEvent(QCloseEvent *event)
{
    TFrmBase::closeEvent(event);
    // The base class may refuse the close. Columns and page size are saved only when the window
    // really closes.
    if (!event->isAccepted())
        return;
    SaveDbGrdCols(fCols, DbGrdEh1, ColumnFile(), ErrSaveColFile);
    WriteIniInt(QStringLiteral("fRecordInAPage"), sName, fList->RecordInAPage(), fIniFile);
}

void OpenNoteLogWindow()
{
    if (!MayReadNoteLog())
        return;
    // Created without a parent and handed to ShowChildForm, and only after the permission check
    // passes.
    ShowChildForm(new TFrmNoteLog);
}
