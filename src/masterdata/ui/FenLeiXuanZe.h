#pragma once
#include "platform/UiLayer.h"

#include "platform/WindowFactories.h"

#include <QDialog>

class QLabel;
class TNoticePanel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The category picker: the whole tree of one category table, the given category preselected.
// The opener sets FlTb and SelectedFenLei, shows it modally, reads the result, frees it.
class TfrmFenLeiXuanZe : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFenLeiXuanZe(QWidget *parent = nullptr);

    QString FlTb;            // "spfl", "wldwfl" or "ygfl"
    QString SelectedFenLei;  // category number to preselect, may be empty

    // Results.
    bool HadSelected = false;
    // The chosen category and everything below it, quoted, for an SQL "in" (see ChildCategoriesText).
    QString ChildFenLeiJi;
    QTreeWidgetItem *SelectedNode() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Tv1Fill();
    void confirm();

    QLabel *lbl1;
    QTreeWidget *tv1;
    QPushButton *btn1;
    QPushButton *btn2;
    TNoticePanel *Panel1;
    bool fShown = false;
};

// Opens the picker on a category table and, if the user confirmed, fills result. True when
// confirmed.
bool PickCategory(QWidget *owner, const QString &FlTb, const QString &selected, TCategoryChoice &result);
