/*
 * Shows a modal picker over one category table's whole tree and hands back the chosen node. On the
 * first show the table is read, the tree built with progress shown in Panel1, and the category in
 * SelectedFenLei selected and scrolled to. Confirming stores the chosen subtree's numbers in
 * ChildFenLeiJi and sets HadSelected; Cancel, or the automatic close of an empty tree, leaves it
 * false. PickCategory runs the sequence: set FlTb and SelectedFenLei, show modally, then copy the
 * node's data while the dialog still exists.
 */
#include "masterdata/ui/FenLeiXuanZe.h"

#include "platform/FormParts.h"

#include "data/SuJuMuKuai.h"
#include "masterdata/Categories.h"
#include "masterdata/ui/CategoryTree.h"
#include "platform/QtUiHost.h"
#include "common/Common.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

TfrmFenLeiXuanZe::TfrmFenLeiXuanZe(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFenLeiXuanZe"));
    setWindowTitle(QStringLiteral("分类选择"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(402, 470);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(8);

    lbl1 = MakeTitlePanel(this, QString());
    lbl1->setObjectName(QStringLiteral("lbl1"));
    outer->addWidget(lbl1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->setSpacing(8);
    tv1 = new QTreeWidget(this);
    tv1->setObjectName(QStringLiteral("tv1"));
    tv1->setHeaderHidden(true);
    ShowWholeNames(tv1);
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv1->setSelectionMode(QAbstractItemView::SingleSelection);
    body->addWidget(tv1, 1);
    auto *buttons = new QVBoxLayout;
    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    buttons->addStretch();
    body->addLayout(buttons);
    outer->addLayout(body, 1);

    connect(btn1, &QPushButton::clicked, this, &TfrmFenLeiXuanZe::confirm);
    // Cancel reports no choice, so PickCategory returns false without reading the node.
    connect(btn2, &QPushButton::clicked, this, [this] {
        HadSelected = false;
        reject();
    });
    // Double-clicking a category is the same as choosing it and pressing OK.
    connect(tv1, &QTreeWidget::itemDoubleClicked, this, [this] { btn1->click(); });

    Panel1 = new TNoticePanel(this, tv1);
}

QTreeWidgetItem *TfrmFenLeiXuanZe::SelectedNode() const
{
    return tv1->currentItem();
}

void TfrmFenLeiXuanZe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show; the fShown guard keeps the tree from being reread and the
    // user's selection from being reset when the dialog is shown again.
    if (fShown)
        return;
    fShown = true;
    CenterOnScreen(this);
    lbl1->setText(windowTitle());
    Tv1Fill();
    // With nothing preselected, or the number not found, the first top-level node becomes current
    // so OK has something to confirm.
    if (!tv1->currentItem() && tv1->topLevelItemCount() > 0)
        tv1->setCurrentItem(tv1->topLevelItem(0));
    if (tv1->topLevelItemCount() == 0) {
        // The read failed and the data module has said so; an empty picker offers nothing.
        QMetaObject::invokeMethod(this, [this] {
            HadSelected = false;
            reject();
        }, Qt::QueuedConnection);
    }
}

void TfrmFenLeiXuanZe::Tv1Fill()
{
    tv1->clear();
    QVector<TDataPacket> data;
    // On a failed read the tree stays empty, which showEvent takes as the signal to close.
    if (!Dm1->dmGetSj2({CategoryPickerSql(FlTb)}, data))
        return;
    FillCategoryTree(tv1, data[0], [this](int done) {
        Panel1->ShowText(QStringLiteral("正在取得分类树，已到到（") + QString::number(done) + QStringLiteral("）个分类。"));
    });
    Panel1->HideText();
    if (SelectedFenLei.isEmpty())
        return;
    // The loop does not stop at a match, so with a repeated number the last matching node ends
    // selected; only its direct parent is expanded.
    for (QTreeWidgetItem *node : GetFenLeiNodes(CategoryRoot(tv1))) {
        if (CategoryId(node) != SelectedFenLei)
            continue;
        tv1->setCurrentItem(node);
        if (node->parent())
            node->parent()->setExpanded(true);
        tv1->scrollToItem(node);
    }
}

void TfrmFenLeiXuanZe::confirm()
{
    QTreeWidgetItem *node = tv1->currentItem();
    if (!node) {
        ShowTiShi(QStringLiteral("请选择一个类别"));
        return;
    }
    // Built from the node and every node below it, so a later filter on a parent also takes in its
    // subcategories.
    ChildFenLeiJi = ChildCategoriesText(CategoryIds(node));
    HadSelected = true;
    accept();
}

bool PickCategory(QWidget *owner, const QString &FlTb, const QString &selected, TCategoryChoice &result)
{
    // The unique_ptr frees the dialog and its tree items on return, so everything needed is copied
    // into result first.
    auto dlg = std::make_unique<TfrmFenLeiXuanZe>(owner);
    dlg->FlTb = FlTb;
    dlg->SelectedFenLei = selected;
    ShowModal(dlg.get());
    if (!dlg->HadSelected || !dlg->SelectedNode())
        return false;
    // For the root ID is empty, while Path and Ids describe the whole tree.
    result.ID = CategoryId(dlg->SelectedNode());
    result.Path = GetFenLeiPath(dlg->SelectedNode());
    result.ChildFenLeiJi = dlg->ChildFenLeiJi;
    result.Ids = CategoryIds(dlg->SelectedNode());
    return true;
}
