#pragma once
#include "platform/PlatformLayer.h"

#include "columns/ColInfo.h"
#include "columns/PagedList.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The bars of a paged list window: paging buttons with the status line, and the one-field search;
// and what a click on a title of its grid does.

class TDbGridEh;

// Sorts by the clicked title as the sort type says (see ListTitleClick). True when the page is to
// be read again; a sort type a hand-edited column file made up is reported to the user.
bool SortByTitle(const TDbGridEh *grid, TCols_yq &cols, int column);

// Above the grid: previous, next, first, last, go to, page size, the status line with its five
// figures in bold, and the sort button. The window names the controls and connects the buttons.
class TPageBar : public QWidget
{
    Q_OBJECT
public:
    struct Names
    {
        const char *Previous, *Next, *First, *Last, *GoTo, *PageSize, *Sort;
    };
    TPageBar(const Names &names, QWidget *parent = nullptr);

    QPushButton *Previous, *Next, *First, *Last, *GoTo, *PageSize, *Sort;
    QTextEdit *Status; // "REdt1"

    void ShowFigures(const TPageFigures &f);
    // The sort button says which kind of sorting is in use.
    void ShowSortType(TSortType type);
};

// The search of a list: the column (cbb1), the operator (cbb2), the value typed (Edt1) or picked
// (dtp1, for dates), and "查找" (btn12). Enter in the value field searches too.
class TSearchBar : public QWidget
{
    Q_OBJECT
public:
    explicit TSearchBar(QWidget *parent = nullptr);

    QComboBox *cbb1, *cbb2;
    QLineEdit *Edt1;
    QDateTimeEdit *dtp1;
    QPushButton *btn12;

    // The columns to search (all but the always hidden), the one named `selected` chosen (else
    // the first).
    void Fill(const TCols_yq &cols, const QString &selected);
    // The condition of the chosen column, operator and value: " where ...". False (the user told)
    // when the value does not suit the column.
    bool Where(const TCols_yq &cols, QString &where);
    // The value field in use (the typed or the picked one).
    QWidget *ValueField() const;
    // Sets the column (by field), the operator and the value of a search, as if typed.
    void SetSearch(const QString &field, const QString &op, const QString &value);

signals:
    void SearchRequested();

private:
    void columnChanged();
    const TCols_yq *fCols = nullptr;
};

// What every paged list window does around its TPagedList: the page bar's paging buttons, a click
// on a title of the grid, the status line and sort marks after each page, the search bar's
// search, and the page size and search column kept in the window's settings section. The window
// keeps the list, the column set and the widgets; PageShown is its own part after a page.
class TPagedListView : public QObject
{
    Q_OBJECT
public:
    TPagedListView(TPagedList &list, TCols_yq &cols, TPageBar *bar, TSearchBar *search, TDbGridEh *grid,
                   QObject *parent);

    std::function<void()> PageShown;

    // Reads the current page again and shows it. False when the read failed (the user was told).
    bool Load();
    // True while Load reads: the data set's cursor moves then are no choice of the user's.
    bool Loading() const { return fLoading; }
    // Shows a page a command loaded (nothing when it loaded none).
    void ShowPage(bool loaded);
    // The status line alone, after a broadcast changed the rows.
    void ShowFigures();
    // After the sort dialog: the page read again in the new order when it changed.
    void SortSettingsDone(bool changed);
    // Pages through the rows of source that meet where (empty or " where ..."); back to page 1.
    void SetQuery(const QString &source, const QString &where);
    // The search bar's condition over source. False, and nothing changed, when the value typed
    // does not suit the column (the user was told); where gets the condition.
    bool Search(const QString &source, QString *where = nullptr);

    // Reads the page size and search column (the column set must be read first), writes them back.
    void ReadSettings(const QString &section, const QString &iniFile);
    void WriteSettings(const QString &section, const QString &iniFile, bool searchColumn = true) const;

private:
    TPagedList &fList;
    TCols_yq &fCols;
    TPageBar *fBar;
    TSearchBar *fSearch;
    TDbGridEh *fGrid;
    bool fLoading = false;
};
