#pragma once

#include "AccountSetFixture.h"
#include "Controls.h"

#include "documents/ui/SonHuoDanGuanLi.h"
#include "documents/ui/SonHuoDanXinXi.h"
#include "shell/ZuCuangKou.h"

#include <QHash>
#include <memory>

class QAction;
class TMyStringGrid;

// An account set with master data (a handler, customers under categories, products), the main
// window with every right granted, a fixed clock (2011-03-10), and helpers to open note lists and
// editors, pick from master-data lists and type into the line grid.
class NotesUi : public AccountSetFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A note list from the main menu, its first page loaded.
    TFrmSonHuoDanGuanLi *openList();
    // Opens the editor from a list's button as a tab and waits until it is filled.
    TFrmSonHuoDanXinXi *openEditor(QWidget *list, const char *button);
    // The next modal window is a master-data list in picking mode: choose the row whose field
    // holds value (or cancel when value is empty).
    void pickNext(const QString &field, const QString &value);
    // A note saved straight into the database: number, customer, date, lines "name:price:quantity".
    QString putNote(const QString &djbh, const QString &khmc, const QString &ywrq, const QStringList &lines,
                    int yx = 1, const QString &sh = QString());

    static TMyStringGrid *grid(QWidget *editor);
    // Types into the current cell's editor (nothing: keeps the cell) and presses Enter.
    static void typeCell(TMyStringGrid *g, const QString &text);
    static void key(TMyStringGrid *g, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
    // The texts of a row of the line grid (data columns).
    static QStringList row(TMyStringGrid *g, int r);
    static QString status(QWidget *list);
    static QString current(TFrmDanJuGuanLiBase *list, const char *field);

    std::unique_ptr<TFrmZuCuangKou> main;
    QAction *menuNotes = nullptr;
};
