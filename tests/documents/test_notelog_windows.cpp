/*
 * Drives the note list's per-note change log and the whole log window through the NotesUi fixture,
 * checking what each shows, how the whole log's filters narrow it, and how both follow later
 * writes. Notes are put in with putNote and changed either through list actions or through
 * dmExcSql with a RecordChanged command. dm->Tick then delivers the queued commands to the open
 * windows. Modal windows are inspected inside ui->onModal callbacks, which get the window while it
 * is open. treeRows flattens the per-note tree into strings that can be compared.
 */
#include "NotesUiFixture.h"

#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "documents/ui/NoteLogWindows.h"
#include "platform/DbGridEh.h"
#include "users/Operators.h"
#include "data/User.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

using NoteLogWindows = NotesUi;

// Finds a child action by object name and records a failure naming it when there is none; the
// pointer is returned either way.
QAction *listItem(QWidget *list, const char *name)
{
    auto *a = list->findChild<QAction *>(QLatin1String(name));
    EXPECT_TRUE(a) << name;
    return a;
}

// The rows of a tree: "operation operator: difference; difference" per top-level row.
QStringList treeRows(QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree->topLevelItem(i);
        QStringList changes;
        for (int c = 0; c < item->childCount(); ++c)
            changes << item->child(c)->text(0);
        // Column 1 holds the operation and column 2 the operator, and each child's column-0 text
        // is one field's difference, so a row with two children reads "op who: x; y".
        out << item->text(1) + u' ' + item->text(2) + QStringLiteral(": ") + changes.join(QStringLiteral("; "));
    }
    return out;
}

TEST_F(NoteLogWindows, ANotesLogFromTheListAndTheWholeLogUnderItsFilters)
{
    putNote(QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {QStringLiteral("螺丝:40:1")});
    TFrmSonHuoDanGuanLi *list = openList();
    // Before any write through the program the note has no rows.
    listItem(list, "mnuChangeLog")->trigger();
    EXPECT_EQ(ui->tiShi.last(), QStringLiteral("此单据没有修改记录！"));

    // answerInput queues the reply to the next prompt: N16 takes 30 and N17 takes 5. The expected
    // log shows the 30 against 已收金额, and the 5 against 优惠金额 with 应收金额 going from 40 to 35.
    ui->answerInput(QStringLiteral("30"));
    listItem(list, "N16")->trigger();
    ui->answerInput(QStringLiteral("5"));
    listItem(list, "N17")->trigger();
    // Tick processes the queued commands from the two writes before the log is opened again.
    dm->Tick();

    QStringList seen;
    // The callback reads the open dialog's tree and puts the window title in front, so one
    // comparison covers both.
    ui->onModal([&seen](QWidget *w) {
        auto *tree = ctl<QTreeWidget>(w, "trRows");
        seen = treeRows(tree);
        seen.prepend(w->windowTitle());
        return 0;
    });
    listItem(list, "mnuChangeLog")->trigger();
    // Newest first: the discount was written after the payment, so its row leads.
    EXPECT_EQ(seen, QStringList({"修改记录 - A", "优惠 张三: 优惠金额：0 → 5; 应收金额：40 → 35",
                                 "收款 张三: 已收金额：0 → 30"}));

    // The whole log, filtered by operation; the current row's differences below the grid.
    main->Action(QStringLiteral("mnuNoteLog"))->trigger();
    // The log form opened by the menu action is the newest child form.
    auto *log = qobject_cast<TFrmNoteLog *>(main->ChildForms().constLast());
    ASSERT_TRUE(log);
    auto *rows = log->findChild<TClientDataSet *>(QStringLiteral("ClientDataSetZb"));
    // It opens on this month; the rows carry the database's time, not the test's clock.
    EXPECT_TRUE(log->chkPeriod->isChecked());
    EXPECT_EQ(log->dtpFrom->date(), QDate(2011, 3, 1));
    // With the period off, the query returns every logged row whatever time the database stamped
    // on it.
    log->chkPeriod->setChecked(false);
    ASSERT_TRUE(log->Query());
    ASSERT_EQ(rows->RecordCount(), 2);
    EXPECT_EQ(rows->Value(0, QStringLiteral("operation_name")).toString(), QStringLiteral("优惠"));
    // The change list shows the current row's differences, here the discount row's two fields.
    EXPECT_EQ(log->lstChanges->count(), 2);
    // Filtering to receipts leaves only the payment row, and the change list follows the new
    // current row.
    log->cbbOperation->setCurrentIndex(log->cbbOperation->findText(QStringLiteral("收款")));
    ASSERT_TRUE(log->Query()) << ui->shown.join(u'\n').toStdString();
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->Value(0, QStringLiteral("note_number")).toString(), QStringLiteral("A"));
    EXPECT_EQ(log->lstChanges->item(0)->text(), QStringLiteral("已收金额：0 → 30"));
    // A note number with no log rows empties both the grid and the change list, so no stale
    // differences stay.
    log->EdtNoteNumber->setText(QStringLiteral("B"));
    ASSERT_TRUE(log->Query());
    EXPECT_EQ(rows->RecordCount(), 0);
    EXPECT_EQ(log->lstChanges->count(), 0);
    // A period that ends before it starts is refused.
    log->chkPeriod->setChecked(true);
    log->dtpFrom->setDate(QDate(2011, 3, 2));
    log->dtpTo->setDate(QDate(2011, 3, 1));
    EXPECT_FALSE(log->Query());
    EXPECT_EQ(ui->tiShi.last(), QStringLiteral("开始日期不能晚于结束日期！"));
}

// Both windows follow the writes of notes as the broadcast tells them, without a new query: the
// whole log on its page, in its order, on its row; the note's own rows with the row the user is on
// and the rows he opened.
TEST_F(NoteLogWindows, BothFollowTheWritesOfNotes)
{
    const QString lsh = putNote(QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"),
                                {QStringLiteral("螺丝:40:1")});
    putNote(QStringLiteral("B"), QStringLiteral("乙公司"), QStringLiteral("2011-3-5"), {QStringLiteral("螺母:10:1")});
    // paid is incremented before each write, so the writes set yisje to 1, 2, 3, 4 and 5 in turn.
    // The final write to A therefore shows up as 1 → 5.
    int paid = 0;
    const auto write = [&](const QString &key) {
        TCommandInfo cmd;
        cmd.MessageID = Msg::RecordChanged;
        cmd.Par1 = QStringLiteral("shdzbst");
        QString reason;
        // The key and NoteOperation::Received make the write add a log row for that note and queue
        // cmd. The loop ticks until the queue is empty, so every open window has seen the change.
        ASSERT_TRUE(dm->dmExcSql({QStringLiteral("update shdzb set yisje = %1 where lsh = %2").arg(++paid).arg(QuotedStr(key))},
                                 std::nullopt, reason, cmd, NoteOperation::Received, {key}))
            << reason.toStdString();
        while (dm->CmdList().CommandCount() > 0)
            dm->Tick();
    };
    write(lsh);
    // The log rows below show that key LB belongs to note B.
    write(QStringLiteral("LB"));

    main->Action(QStringLiteral("mnuNoteLog"))->trigger();
    auto *log = qobject_cast<TFrmNoteLog *>(main->ChildForms().constLast());
    ASSERT_TRUE(log);
    auto *rows = log->findChild<TClientDataSet *>(QStringLiteral("ClientDataSetZb"));
    log->chkPeriod->setChecked(false);
    ASSERT_TRUE(log->Query());
    // Reads note numbers in the dataset's current order, which follows any sort the user picked.
    const auto numbers = [rows] {
        QStringList out;
        for (int r = 0; r < rows->RecordCount(); ++r)
            out << rows->Value(r, QStringLiteral("note_number")).toString();
        return out;
    };
    // Newest first; the user is on note A's row.
    ASSERT_EQ(numbers(), QStringList({"B", "A"}));
    // After the new B row is put at the top, the current row stays on A, now at index 2. The
    // change list still shows A's only change, 0 → 1.
    rows->MoveTo(1);
    write(QStringLiteral("LB"));
    EXPECT_EQ(numbers(), QStringList({"B", "B", "A"}));
    EXPECT_EQ(rows->RecNo(), 2);
    ASSERT_EQ(log->lstChanges->count(), 1);
    EXPECT_EQ(log->lstChanges->item(0)->text(), QStringLiteral("已收金额：0 → 1"));
    // In the order the user chose by the title of the number column.
    int numberColumn = -1;
    for (int c = 0; c < log->DbGrdEh1->ColumnCount(); ++c)
        if (log->DbGrdEh1->Column(c).FieldName.compare(QLatin1String("note_number"), Qt::CaseInsensitive) == 0)
            numberColumn = c;
    ASSERT_GE(numberColumn, 0);
    // Clicks the number column's title at most twice, stopping as soon as A is first.
    for (int click = 0; click < 2 && numbers().value(0) != "A"; ++click)
        emit log->DbGrdEh1->TitleClick(numberColumn);
    ASSERT_EQ(numbers(), QStringList({"A", "B", "B"}));
    // The new row goes where the chosen order puts it, after the existing B rows, not at the top.
    write(QStringLiteral("LB"));
    EXPECT_EQ(numbers(), QStringList({"A", "B", "B", "B"}));

    QStringList before, after;
    int current = -1;
    // While the dialog is open, the test expands its only row, selects that row's first child, and
    // writes to A. The tree then has to take in the new row.
    ui->onModal([&](QWidget *w) {
        auto *tree = ctl<QTreeWidget>(w, "trRows");
        before = treeRows(tree);
        tree->topLevelItem(0)->setExpanded(true);
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        write(lsh);
        after = treeRows(tree);
        current = tree->indexOfTopLevelItem(tree->currentItem());
        EXPECT_FALSE(tree->topLevelItem(0)->isExpanded()); // the new row
        EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
        return 0;
    });
    // Opens the modal log for A's key, and the callback above runs inside it.
    ShowNoteChangeLog(main.get(), lsh, QStringLiteral("A"));
    EXPECT_EQ(before, QStringList({"收款 张三: 已收金额：0 → 1"}));
    // The new payment comes first, and the previously expanded row keeps both its expansion and
    // the selection at index 1.
    EXPECT_EQ(after, QStringList({"收款 张三: 已收金额：1 → 5", "收款 张三: 已收金额：0 → 1"}));
    EXPECT_EQ(current, 1); // the row the user was on
}

TEST_F(NoteLogWindows, WithoutThePermissionNeitherOpens)
{
    const QString lsh = putNote(QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {});
    // Clears the change-log flag, which sits at the permission number minus one in the flags
    // string.
    User.QuanXian[Permission::NoteChangeLog - 1] = u'0';
    const int open = int(main->ChildForms().size());
    main->Action(QStringLiteral("mnuNoteLog"))->trigger();
    ShowNoteChangeLog(main.get(), lsh, QStringLiteral("A"));
    // Neither the menu nor ShowNoteChangeLog adds a child form, and each shows the refusal once,
    // giving two messages.
    EXPECT_EQ(int(main->ChildForms().size()), open);
    EXPECT_EQ(ui->tiShi, QStringList({"当前用户没有“修改记录”权限！", "当前用户没有“修改记录”权限！"}));
}

} // namespace
