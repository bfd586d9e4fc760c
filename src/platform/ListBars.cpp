/*
 * Builds the paging bar and the one-field search bar of a list window, and ties them to a
 * TPagedList through TPagedListView. Each paging button runs one TPagedList command whose bool
 * result goes to ShowPage, which refreshes the status figures, the grid's sort marks and the
 * window's PageShown hook. The search bar keeps a pointer to the column set given to Fill and
 * rebuilds its operators whenever the column changes. Where turns column, operator and value into
 * a condition, which Search hands to SetQuery. ReadSettings and WriteSettings keep the page size
 * and search column in an ini section.
 */
#include "platform/ListBars.h"

#include "common/Common.h"
#include "columns/MasterListing.h"
#include "platform/ColsGrid.h"
#include "platform/DbGridEh.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

TPageBar::TPageBar(const Names &names, QWidget *parent) : QWidget(parent)
{
    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(4, 2, 4, 2);
    // Each button takes its object name from the window's Names and is added to the layout in call
    // order, so the order of the calls below is the order on the bar.
    const auto button = [this, bar](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // As narrow as the caption allows: the status line needs the room at 1024 pixels.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(text) + 18);
        bar->addWidget(b);
        return b;
    };
    Previous = button(names.Previous, QStringLiteral("上一页"));
    Next = button(names.Next, QStringLiteral("下一页"));
    First = button(names.First, QStringLiteral("到首页"));
    Last = button(names.Last, QStringLiteral("到尾页"));
    GoTo = button(names.GoTo, QStringLiteral("到指定页"));
    PageSize = button(names.PageSize, QStringLiteral("修改每页记录数"));
    Status = new QTextEdit(this);
    Status->setObjectName(QStringLiteral("REdt1"));
    Status->setReadOnly(true);
    Status->setFrameShape(QFrame::NoFrame);
    Status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Status->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Status->setLineWrapMode(QTextEdit::NoWrap);
    // Matching the buttons' hinted height keeps the one-line status in line with them.
    Status->setFixedHeight(Previous->sizeHint().height());
    Status->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    QFont bold = Status->font();
    bold.setBold(true);
    // Wrapping and scrolling are off, so the minimum width is the bold width of the status text
    // for these sample figures, plus 12 for the edit's own margins.
    Status->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(PageStatusText({99999, 1000, 9999, 9999, 1000})) + 12);
    // Stretch 1 gives the status all spare width and pushes Sort, added after it, to the right
    // end.
    bar->addWidget(Status, 1);
    Sort = button(names.Sort, QStringLiteral("单列排序"));
    Sort->setToolTip(QStringLiteral("排序方式设置"));
}

void TPageBar::ShowFigures(const TPageFigures &f)
{
    // setPlainText drops earlier formatting, so every call starts from plain text.
    Status->setPlainText(PageStatusText(f));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Each pair is a character offset and length into the text PageStatusText made for the same
    // figures, so the two functions must agree on layout.
    for (const auto &[at, length] : PageStatusNumbers(f)) {
        QTextCursor c(Status->document());
        c.setPosition(at);
        c.setPosition(at + length, QTextCursor::KeepAnchor);
        c.mergeCharFormat(bold);
    }
}

void TPageBar::ShowSortType(TSortType type)
{
    // Only MuiltFieldSort shows the multi-column caption; every other type shows the single-column
    // one.
    Sort->setText(type == MuiltFieldSort ? QStringLiteral("多列排序") : QStringLiteral("单列排序"));
}

TSearchBar::TSearchBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnl3"));
    auto *search = new QHBoxLayout(this);
    search->setContentsMargins(4, 0, 4, 0);
    search->setSpacing(4);
    cbb1 = new QComboBox(this);
    cbb1->setObjectName(QStringLiteral("cbb1"));
    cbb1->setFixedWidth(115);
    cbb2 = new QComboBox(this);
    cbb2->setObjectName(QStringLiteral("cbb2"));
    cbb2->setFixedWidth(75);
    Edt1 = new QLineEdit(this);
    Edt1->setObjectName(QStringLiteral("Edt1"));
    Edt1->setFixedWidth(145);
    dtp1 = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    dtp1->setObjectName(QStringLiteral("dtp1"));
    dtp1->setCalendarPopup(true);
    dtp1->setFixedWidth(145);
    // columnChanged decides which of Edt1 and dtp1 is visible.
    dtp1->hide();
    btn12 = new QPushButton(QStringLiteral("查找"), this);
    btn12->setObjectName(QStringLiteral("btn12"));
    btn12->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Narrow enough that the whole tool bar of the note list fits a window 1024 pixels wide.
    btn12->setFixedWidth(btn12->fontMetrics().horizontalAdvance(btn12->text()) + 24);
    // The bar keeps its fixed width and does not stretch with the tool bar.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    search->addWidget(cbb1);
    search->addWidget(cbb2);
    search->addWidget(Edt1);
    search->addWidget(dtp1);
    search->addWidget(btn12);
    connect(cbb1, &QComboBox::currentIndexChanged, this, &TSearchBar::columnChanged);
    connect(btn12, &QPushButton::clicked, this, &TSearchBar::SearchRequested);
    connect(Edt1, &QLineEdit::returnPressed, this, &TSearchBar::SearchRequested);
}

void TSearchBar::Fill(const TCols_yq &cols, const QString &selected)
{
    // Set before the combo is filled, because columnChanged and IndexOfDbZdm read the columns
    // through this pointer.
    fCols = &cols;
    {
        // Without the blocker, clear and each addItem would run columnChanged on a half-filled
        // list; one explicit call follows instead.
        const QSignalBlocker quiet(cbb1);
        cbb1->clear();
        // Columns with XSFS lxsBiYin are left out; each item shows CxXsm and carries DbZdm, which
        // is how the chosen column is found again.
        for (const TColInfo_yq &c : cols.ColInfos)
            if (c.XSFS != lxsBiYin)
                cbb1->addItem(c.CxXsm, c.DbZdm);
        const int at = cbb1->findText(selected);
        // The match is on the shown caption; when it is not found the first column is taken, and
        // with no columns the combo stays empty.
        cbb1->setCurrentIndex(at >= 0 ? at : 0);
    }
    columnChanged();
}

void TSearchBar::columnChanged()
{
    // Before Fill, or when the column is not found, the operators are those of sjlxWb.
    const int col = fCols ? fCols->IndexOfDbZdm(cbb1->currentData().toString()) : -1;
    const TSuJuLeiXin_yq sjlx = col >= 0 ? fCols->ColInfos[col].Sjlx : sjlxWb;
    QString selected;
    // SearchOperators also writes the operator to preselect into selected.
    const QStringList ops = SearchOperators(sjlx, &selected);
    // Every column change replaces the operator list, so any operator chosen before is lost.
    cbb2->clear();
    cbb2->addItems(ops);
    cbb2->setCurrentText(selected);
    const bool byDate = SearchByDate(sjlx);
    Edt1->setVisible(!byDate);
    dtp1->setVisible(byDate);
    if (sjlx == sjlxRq)
        dtp1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    else if (sjlx == sjlxRqsj)
        dtp1->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A logical column searches by the operator alone.
    Edt1->setEnabled(sjlx != sjlxLj);
}

QWidget *TSearchBar::ValueField() const
{
    // isVisible is false while the bar itself is hidden, so Edt1 is returned then even for a date
    // column.
    return dtp1->isVisible() ? static_cast<QWidget *>(dtp1) : static_cast<QWidget *>(Edt1);
}

void TSearchBar::SetSearch(const QString &field, const QString &op, const QString &value)
{
    // MatchFixedString compares the field name without regard to case; an unknown field leaves the
    // column as it was.
    const int at = cbb1->findData(field, Qt::UserRole, Qt::MatchFixedString);
    if (at >= 0)
        cbb1->setCurrentIndex(at);
    // The operator comes after the column because a column change rebuilds cbb2; an operator
    // missing from the list leaves the default selected.
    cbb2->setCurrentText(op);
    Edt1->setText(value);
}

bool TSearchBar::Where(const TCols_yq &cols, QString &where)
{
    // The column set passed in is searched here, not the one given to Fill.
    const int col = cols.IndexOfDbZdm(cbb1->currentData().toString());
    if (col < 0)
        return false;
    const TColInfo_yq &info = cols.ColInfos[col];
    QString value = Edt1->text();
    // For sjlxZs and sjlxXs columns the trimmed value is written back, so the box shows what was
    // searched.
    if (info.Sjlx == sjlxZs || info.Sjlx == sjlxXs) {
        value = value.trimmed();
        Edt1->setText(value);
    }
    QString message;
    // Both the typed and the picked value go in; SearchWhere uses whichever suits the column, and
    // its message is shown on failure.
    if (!SearchWhere(info, cbb2->currentText(), value, dtp1->dateTime(), where, message)) {
        ShowTiShi(message);
        return false;
    }
    return true;
}

bool SortByTitle(const TDbGridEh *grid, TCols_yq &cols, int column)
{
    // A column index outside the grid does nothing and asks for no reload.
    if (column < 0 || column >= grid->ColumnCount())
        return false;
    switch (ListTitleClick(cols, grid->Column(column).FieldName)) {
    case tcIgnore:
        return false;
    case tcSortTypeError:
        // The error is reported and the method still returns true, so the page is read again as
        // for tcReload.
        ShowTiShi(QStringLiteral("出现程序错误，请和厂商联系。错误号：") + QString::number(ErrSortType));
        break;
    case tcReload:
        break;
    }
    return true;
}

TPagedListView::TPagedListView(TPagedList &list, TCols_yq &cols, TPageBar *bar, TSearchBar *search, TDbGridEh *grid,
                               QObject *parent)
    : QObject(parent), fList(list), fCols(cols), fBar(bar), fSearch(search), fGrid(grid)
{
    // Each lambda runs one TPagedList command and passes its success straight to ShowPage.
    connect(bar->Previous, &QPushButton::clicked, this, [this] { ShowPage(fList.PreviousPage()); });
    connect(bar->Next, &QPushButton::clicked, this, [this] { ShowPage(fList.NextPage()); });
    connect(bar->First, &QPushButton::clicked, this, [this] { ShowPage(fList.FirstPage()); });
    connect(bar->Last, &QPushButton::clicked, this, [this] { ShowPage(fList.LastPage()); });
    connect(bar->GoTo, &QPushButton::clicked, this, [this] { ShowPage(fList.AskPage()); });
    connect(bar->PageSize, &QPushButton::clicked, this, [this] { ShowPage(fList.AskPageSize()); });
    connect(grid, &TDbGridEh::TitleClick, this, [this](int column) {
        if (SortByTitle(fGrid, fCols, column))
            Load();
    });
}

bool TPagedListView::Load()
{
    // Brackets the read so slots reacting to cursor moves can tell, through Loading(), that the
    // read caused them.
    fLoading = true;
    const bool loaded = fList.Load();
    fLoading = false;
    ShowPage(loaded);
    return loaded;
}

void TPagedListView::ShowPage(bool loaded)
{
    // A failed or declined command leaves the status line and sort marks as they were.
    if (!loaded)
        return;
    ShowFigures();
    SetSortMarks(fGrid, fCols);
    // PageShown is optional; an empty std::function is skipped.
    if (PageShown)
        PageShown();
}

void TPagedListView::ShowFigures()
{
    fBar->ShowFigures(fList.Figures());
}

void TPagedListView::SortSettingsDone(bool changed)
{
    // Without a change the page is not read again, but the sort button is still updated.
    if (changed)
        Load();
    fBar->ShowSortType(fCols.SortType);
}

void TPagedListView::SetQuery(const QString &source, const QString &where)
{
    // Row and count queries come from the same source and condition, so the count matches the rows
    // paged through.
    fList.SetQuery(RowSql(fCols, source, where), CountSql(source, where));
}

bool TPagedListView::Search(const QString &source, QString *where)
{
    QString condition;
    // On failure SetQuery is not called and *where is left untouched.
    if (!fSearch->Where(fCols, condition))
        return false;
    SetQuery(source, condition);
    if (where)
        *where = condition;
    return true;
}

void TPagedListView::ReadSettings(const QString &section, const QString &iniFile)
{
    fBar->ShowSortType(fCols.SortType);
    // Without a stored value the page size is kDefaultPageSize.
    fList.SetRecordInAPage(ReadIniInt(QStringLiteral("fRecordInAPage"), section, iniFile, kDefaultPageSize));
    const QString first = fCols.ColInfos.isEmpty() ? QString() : fCols.ColInfos.first().CxXsm;
    // The search column is stored by its caption and matched by caption in Fill, so after a
    // caption change the first column is chosen.
    fSearch->Fill(fCols, ReadIniStr(QStringLiteral("Cbb1Text"), section, iniFile, first));
}

void TPagedListView::WriteSettings(const QString &section, const QString &iniFile, bool searchColumn) const
{
    WriteIniInt(QStringLiteral("fRecordInAPage"), section, fList.RecordInAPage(), iniFile);
    // With searchColumn false the stored Cbb1Text keeps its earlier value.
    if (searchColumn)
        WriteIniStr(QStringLiteral("Cbb1Text"), section, fSearch->cbb1->currentText(), iniFile);
}
