#pragma once
#include "platform/UiLayer.h"

#include "masterdata/ui/ZiLiaoXinXi.h"
#include "platform/BaseForm.h"
#include "shell/MenuPictures.h"

#include <QAbstractButton>
#include <QColor>
#include <QVector>

class QAction;
class QLabel;
class QTabWidget;
class QToolButton;

// One of the page selectors on the left of the picture menu: a coloured panel with its caption.
class TMenuPanel : public QAbstractButton
{
    Q_OBJECT
public:
    TMenuPanel(const QString &caption, QWidget *parent);
    QColor Colour() const { return fColour; }
    void SetColour(const QColor &colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fColour;
};

// A page of the picture menu: picture buttons and decorations placed on a grid like a flow chart,
// with the lines and arrows between them drawn underneath.
class TMenuPage : public QWidget
{
    Q_OBJECT
public:
    explicit TMenuPage(QWidget *parent = nullptr);
    // Places a widget in the middle of a grid cell (fractions put it between rows); returns its number.
    int AddNode(QWidget *node, qreal column, qreal row);
    // A connection from one node to another, with an arrow head or as a plain line.
    void AddLink(int from, int to, bool arrow = true);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Node
    {
        QWidget *Widget;
        qreal Column, Row;
    };
    struct Link
    {
        int From, To;
        bool Arrow;
    };
    void place();
    QVector<Node> fNodes;
    QVector<Link> fLinks;
};

// The picture menu: the program's main functions as pictures on five pages, opened by the start-up
// as the first child window and kept open for the whole run. Buttons that open the same windows as
// the main menu follow its entries (an entry that is disabled disables its picture too); the
// pictures that open a new record (in add mode, naming the menu as the window to notify) check
// the permission themselves.
class TFrmTuXinCanDan : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmTuXinCanDan(QWidget *parent = nullptr);

    void ChuShiZhi() override;

    // Shows the page and colours the selector that names it.
    void ActivePage(QWidget *Page);
    QTabWidget *Pgc1() const { return pgc1; }

    // Only the main window, when the program ends, may close the menu.
    void AllowClose() { fMayClose = true; }


protected:
    void FirstShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildSelectors();
    void buildPages();
    QToolButton *button(QWidget *page, const char *name, const QString &caption, TMenuPicture icon);
    // A picture that opens what a main-menu entry opens, and is enabled exactly when it is.
    QToolButton *menuButton(QWidget *page, const char *name, const QString &caption, TMenuPicture icon,
                            const char *entry);
    QLabel *decoration(QWidget *page, TMenuPicture icon);
    void newRecord(int position, const QString &what, TXinXiFrmClass editor);
    void newNote();

    QTabWidget *pgc1;
    QWidget *tsXiTonWeiHu, *tsYeWuGuanLi, *tsxiaoSouduiZang, *tsZenTiTonJi, *tsMinXitonJi;
    QVector<TMenuPanel *> fSelectors;
    QLabel *Label1;
    bool fMayClose = false;
};
