#pragma once
#include "platform/PlatformLayer.h"

#include "columns/ColInfo.h"
#include "columns/PagedList.h"

#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The bars of a paged list window: paging buttons with the status line, and the one-field search;
// and what a click on a title of its grid does.

class TDbGridEh;

// Sorts by the clicked title as the sort type says (see ZiLiaoTitleClick). True when the page is to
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
