#include "NotesUiFixture.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"
#include "platform/MyStringGrid.h"
#include "data/User.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

void NotesUi::SetUp()
{
    AccountSetFixture::SetUp();
    if (HasFatalFailure())
        return;
    Clock::SetNow([] { return QDateTime(QDate(2011, 3, 10), QTime(9, 30)); });
    exec({QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e1', '张三', 1)"),
          QStringLiteral("insert into ygzl (id, ygxm, lbbh) values ('e2', '李四', null)"),
          QStringLiteral("insert into wldwfl (lbbh, lbmc, flbh, cc) values ('K1', '华东', null, 1)"),
          QStringLiteral("insert into wldwfl (lbbh, lbmc, flbh, cc) values ('K2', '杭州', 'K1', 2)"),
          QStringLiteral("insert into wldwzl (id, dwmc, lxr, lxdh, lxdz, lbbh) values "
                         "('w1', '甲公司', '王经理', '0571-1', '文三路1号', 'K2')"),
          QStringLiteral("insert into wldwzl (id, dwmc, lbbh) values ('w2', '乙公司', 'K1')"),
          QStringLiteral("insert into wldwzl (id, dwmc, lxr, lxdh) values ('w3', '顺丰', '赵师傅', '95338')"),
          QStringLiteral("insert into spzl (id, spmc, xhgg, dw, dj) values ('p1', '螺丝', 'M6', '个', 1.5)"),
          QStringLiteral("insert into spzl (id, spmc, xhgg, dw, dj) values ('p2', '螺母', 'M6', '个', 0.8)"),
          QStringLiteral("insert into spzl (id, spmc, xhgg, dw, dj) values ('p3', '垫片', '', '片', 0.25)")});
    main = std::make_unique<TFrmZuCuangKou>();
    main->fStartUpOnShow = false;
    User.Name = QStringLiteral("张三");
    User.QuanXian = QString(42, u'1');
    main->resize(1280, 800);
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    menuNotes = main->Action(QStringLiteral("N12"));
}

void NotesUi::TearDown()
{
    AskOnClose = false;
    main.reset();
    Clock::SetNow({});
    AccountSetFixture::TearDown();
}

TFrmSonHuoDanGuanLi *NotesUi::openList()
{
    menuNotes->trigger();
    auto *w = qobject_cast<TFrmSonHuoDanGuanLi *>(main->ChildForms().constLast());
    EXPECT_TRUE(w);
    if (w) {
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->IsSouCixianShi; }, 5000));
    }
    return w;
}

TFrmSonHuoDanXinXi *NotesUi::openEditor(QWidget *list, const char *button)
{
    WriteIniBool(QStringLiteral("IsShowModal"), QStringLiteral("ShdXxSname"), false, ZtInfo.IniFile);
    const qsizetype before = main->ChildForms().size();
    click(list, button);
    if (main->ChildForms().size() == before) {
        ADD_FAILURE() << "no editor opened";
        return nullptr;
    }
    auto *e = qobject_cast<TFrmSonHuoDanXinXi *>(main->ChildForms().constLast());
    EXPECT_TRUE(e);
    if (e) {
        EXPECT_TRUE(QTest::qWaitFor([e] { return !ctl<QLineEdit>(e, "EdtDjbh")->text().isEmpty(); }, 5000));
    }
    return e;
}

void NotesUi::pickNext(const QString &field, const QString &value)
{
    ui->onModal([field, value](QWidget *w) {
        auto *list = qobject_cast<TFrmJiBenZiLiaoGuanLiBase *>(w);
        EXPECT_TRUE(list) << w->objectName().toStdString();
        if (!list || value.isEmpty())
            return 0;
        EXPECT_TRUE(QTest::qWaitFor([list] { return list->ClientDataSetZb()->Active(); }));
        EXPECT_TRUE(list->ClientDataSetZb()->Locate(field, value)) << value.toStdString();
        click(w, "btn10");
        return 0;
    });
}

QString NotesUi::putNote(const QString &djbh, const QString &khmc, const QString &ywrq, const QStringList &lines,
                         int yx, const QString &sh)
{
    const QString lsh = QStringLiteral("L") + djbh;
    QStringList sqls;
    Decimal total;
    int xh = 0;
    for (const QString &line : lines) {
        const QStringList p = line.split(u':');
        const Decimal dj = *Decimal::parse(p[1]), sl = *Decimal::parse(p[2]);
        total += dj * sl;
        sqls << QStringLiteral("insert into shdcb (lsh, xh, spmc, dw, dj, sl, je) values (%1, %2, %3, '个', %4, %5, %6)")
                    .arg(QuotedStr(lsh))
                    .arg(++xh)
                    .arg(QuotedStr(p[0]), p[1], p[2], (dj * sl).toString());
    }
    sqls.prepend(QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq, djje, yinsje, yx, ysh, sh) values "
                                "(%1, %2, %3, '张三', %4, %5, %5, %6, %7, %8)")
                     .arg(QuotedStr(lsh), QuotedStr(djbh), QuotedStr(khmc), QuotedStr(ywrq), total.toString())
                     .arg(yx)
                     .arg(sh.isEmpty() ? 0 : 1)
                     .arg(sh.isEmpty() ? QStringLiteral("null") : QuotedStr(sh)));
    exec(sqls);
    return lsh;
}

TMyStringGrid *NotesUi::grid(QWidget *editor)
{
    return ctl<TMyStringGrid>(editor, "StrGrd1");
}

void NotesUi::typeCell(TMyStringGrid *g, const QString &text)
{
    QWidget *editor = g->Editor();
    ASSERT_TRUE(editor) << "no cell editor open at " << g->currentRow() << "," << g->currentColumn();
    // Typing replaces the selected cell text; Enter alone keeps it.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && !text.isEmpty())
        line->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
}

void NotesUi::key(TMyStringGrid *g, Qt::Key k, Qt::KeyboardModifiers m)
{
    QWidget *target = g->Editor() ? g->Editor() : static_cast<QWidget *>(g);
    QTest::keyClick(target, k, m);
}

QStringList NotesUi::row(TMyStringGrid *g, int r)
{
    QStringList cells;
    for (int c = 1; c < g->columnCount(); ++c)
        cells << g->Cells(c, r);
    return cells;
}

QString NotesUi::status(QWidget *list)
{
    return ctl<QTextEdit>(list, "REdt1")->toPlainText();
}

QString NotesUi::current(TFrmDanJuGuanLiBase *list, const char *field)
{
    const TClientDataSet *cds = list->ClientDataSetZb();
    return cds->RecNo() < 0 ? QString() : cds->Value(cds->RecNo(), QLatin1String(field)).toString();
}
