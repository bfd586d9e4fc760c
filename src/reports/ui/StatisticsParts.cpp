/*
 * Helpers shared by the condition-driven windows: two builders for the condition page and the
 * splitter that sets it beside the results, one gate run before anything is produced, and the
 * empty-rows message. StatisticMayProduce makes its checks in a fixed order and stops at the first
 * that fails, so the user sees one message at a time.
 */
#include "reports/ui/StatisticsParts.h"

#include "common/Common.h"
#include "data/SuJuMuKuai.h"
#include "masterdata/Categories.h"
#include "platform/ButtonSplitter.h"
#include "platform/WidgetText.h"
#include "reports/ui/ConditionPanel.h"
#include "data/User.h"

#include <QScrollArea>
#include <QTabWidget>

QTabWidget *MakeConditionPages(QWidget *parent, TConditionPanel *panel)
{
    auto *pages = new QTabWidget(parent);
    pages->setObjectName(QStringLiteral("pgc1"));
    auto *scroll = new QScrollArea(pages);
    scroll->setObjectName(QStringLiteral("scrollTiaoJian"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(panel);
    pages->addTab(scroll, QStringLiteral("查询条件"));
    // The panel's width hint plus 24 pixels for the page frame, so the panel fits beside the
    // results; the horizontal bar is switched off, so a narrower side would cut the panel off
    // instead of scrolling it.
    pages->setMinimumWidth(panel->sizeHint().width() + 24);
    return pages;
}

TButtonSplitter *MakeConditionSplitter(QWidget *parent, QWidget *conditions, QWidget *results)
{
    auto *splitter = new TButtonSplitter(Qt::Horizontal, parent);
    splitter->setObjectName(QStringLiteral("spl1"));
    splitter->addWidget(conditions);
    splitter->addWidget(results);
    // Only the results (index 1) take extra width when the window grows; the condition side keeps
    // its size.
    splitter->setStretchFactor(1, 1);
    // Index 0 is the condition side, so the fold button hides the conditions rather than the
    // results.
    splitter->SetFoldable(0, QStringLiteral("<"), QStringLiteral(">"), "btn12");
    return splitter;
}

bool StatisticMayProduce(QWidget *window, TConditionPanel *panel, int permission, const QString &objectWord,
                     const QString &permissionWord)
{
    if (!User.GetQuanXian(permission)) {
        ShowTiShi(QStringLiteral("当前用户没有“") + objectWord + permissionWord + QStringLiteral("”的权限"));
        return false;
    }
    // The texts are trimmed before Conditions() reads them, so stray spaces take no part in the
    // checks or in the query.
    TrimAllText(window);
    const TConditions t = panel->Conditions();
    QString message;
    if (!CheckConditions(t, message)) {
        ShowTiShi(message);
        return false;
    }

    // A category deleted in another window since it was chosen would silently match nothing.
    const struct
    {
        const TNameOrCategory *section;
        const char *table;
        const char16_t *word;
    } categories[] = {{&t.customer, "wldwfl", u"往来单位"}, {&t.handler, "ygfl", u"经手人"}, {&t.product, "spfl", u"商品"}};
    // sqls and words grow together, so found[i] below answers the query of words[i]; a section
    // whose category is not in force adds to neither.
    QStringList sqls, words;
    for (const auto &c : categories) {
        if (c.section->CategoryInForce()) {
            sqls << CategoryRowSql(QLatin1String(c.table), c.section->categoryId);
            words << QString::fromUtf16(c.word);
        }
    }
    if (sqls.isEmpty())
        return true;
    QVector<TDataPacket> found;
    // A failed read returns false with no message from this function.
    if (!Dm1->dmGetSj2(sqls, found))
        return false;
    // Any category query that comes back with no row means that category was deleted, and the
    // first such one is the one reported.
    for (int i = 0; i < found.size(); ++i) {
        if (found[i].RecordCount() == 0) {
            ShowTiShi(QStringLiteral("所选择的") + words[i] + QStringLiteral("分类已被删除，请重新选择分类！"));
            return false;
        }
    }
    return true;
}

void NoRecordsMessage()
{
    ShowTiShi(QStringLiteral("当前没有可供操作的记录！"));
}
