/*
 * Generates a demo data set: company settings, category trees and records for products, partners
 * and employees, then delivery notes and their totals. FillDemoData runs Filler::masterData, one
 * transaction for all master data, and then Filler::notes. That step switches note triggers and
 * indices off through BulkLoad, writes the notes in chunks, each one server-side block, then
 * switches them back on and rebuilds the totals. Master keys are milliseconds after one hour per
 * table, so the note block computes the key of the n-th customer, salesman or product in SQL.
 */
#include "data/DemoData.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "data/SqlTransaction.h"
#include "data/Totals.h"
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace {

// A word and the initials of its reading, which the look-up's short code (jm) is made of.
struct Word
{
    const char16_t *text;
    const char16_t *initials;
};

// Both read a null-terminated UTF-16 literal; an empty initials literal gives an empty string.
QString text(const Word &w) { return QString::fromUtf16(w.text); }
QString initials(const Word &w) { return QString::fromUtf16(w.initials); }

// ---------------------------------------------------------------------------------------------
// Products: four groups, each with its brands and its leaf categories; a base product has a unit,
// a price in fen and three models.

struct BaseProduct
{
    Word name;
    const char16_t *unit;
    // Base price in fen, which products() scales by brand and model.
    int fen;
    const char16_t *models[3];
};

struct Leaf
{
    const char16_t *name;
    std::vector<BaseProduct> products;
};

struct Group
{
    const char16_t *name;
    std::vector<Word> brands;
    std::vector<Leaf> leaves;
};

// Built once on first call; the order of groups, leaves and products fixes each product's
// position, and with it its key and category.
const std::vector<Group> &productGroups()
{
    static const std::vector<Group> groups = {
        {u"办公用品",
         {{u"得力", u"DL"}, {u"晨光", u"CG"}, {u"齐心", u"QX"}, {u"真彩", u"ZC"}, {u"广博", u"GB"}, {u"三木", u"SM"}},
         {{u"纸张本册",
           {{{u"A4复印纸", u"FYZ"}, u"包", 2450, {u"70g 500张", u"80g 500张", u"80g 5包/箱"}},
            {{u"A3复印纸", u"FYZ"}, u"包", 4800, {u"70g 500张", u"80g 500张", u"80g 5包/箱"}},
            {{u"笔记本", u"BJB"}, u"本", 650, {u"A5 60页", u"B5 80页", u"A4 100页"}},
            {{u"便利贴", u"BLT"}, u"本", 280, {u"76×76mm", u"76×127mm", u"四色组合装"}}}},
          {u"书写工具",
           {{{u"中性笔", u"ZXB"}, u"盒", 1800, {u"0.5mm 黑 12支", u"0.5mm 蓝 12支", u"0.38mm 黑 12支"}},
            {{u"圆珠笔", u"YZB"}, u"盒", 1200, {u"0.7mm 蓝 20支", u"0.7mm 黑 20支", u"按动式 0.7mm"}},
            {{u"白板笔", u"BBB"}, u"盒", 1500, {u"黑色 10支", u"红色 10支", u"蓝色 10支"}},
            {{u"荧光笔", u"YGB"}, u"盒", 1350, {u"黄色 10支", u"六色套装", u"双头 10支"}}}},
          {u"文件管理",
           {{{u"档案盒", u"DAH"}, u"个", 550, {u"35mm 蓝", u"55mm 蓝", u"75mm 蓝"}},
            {{u"文件夹", u"WJJ"}, u"个", 420, {u"A4 单强力夹", u"A4 双强力夹", u"A4 插袋式"}},
            {{u"长尾夹", u"CWJ"}, u"盒", 980, {u"15mm 60只", u"25mm 48只", u"41mm 24只"}}}},
          {u"桌面用品",
           {{{u"订书机", u"DSJ"}, u"台", 1650, {u"12号 中型", u"24/6 重型", u"省力型"}},
            {{u"订书钉", u"DSD"}, u"盒", 180, {u"12号 1000枚", u"24/6 1000枚", u"23/13 1000枚"}},
            {{u"计算器", u"JSQ"}, u"台", 3500, {u"12位 桌面型", u"语音型", u"财务型"}}}}}},
        {u"电脑耗材",
         {{u"惠普", u"HP"}, {u"联想", u"LX"}, {u"金士顿", u"JSD"}, {u"罗技", u"LJ"}, {u"绿联", u"LL"}, {u"公牛", u"GN"}},
         {{u"硒鼓墨盒",
           {{{u"硒鼓", u"XG"}, u"支", 32000, {u"88A 黑色", u"12A 黑色", u"CF230A 黑色"}},
            {{u"墨盒", u"MH"}, u"支", 12800, {u"803 黑色", u"803 彩色", u"680XL 黑色"}},
            {{u"碳粉", u"TF"}, u"瓶", 4500, {u"通用 100g", u"通用 140g", u"高容 200g"}}}},
          {u"存储设备",
           {{{u"U盘", u"UP"}, u"个", 3900, {u"32GB USB3.0", u"64GB USB3.0", u"128GB USB3.1"}},
            {{u"移动硬盘", u"YDYP"}, u"个", 39900, {u"1TB", u"2TB", u"4TB"}},
            {{u"存储卡", u"CCK"}, u"张", 4900, {u"32GB", u"64GB", u"128GB"}}}},
          {u"外设配件",
           {{{u"键盘", u"JP"}, u"个", 6900, {u"有线 USB", u"无线", u"静音"}},
            {{u"鼠标", u"SB"}, u"个", 3900, {u"有线 USB", u"无线", u"静音无线"}},
            {{u"网线", u"WX"}, u"根", 1200, {u"超五类 3米", u"超五类 5米", u"六类 10米"}},
            {{u"插线板", u"CXB"}, u"个", 4500, {u"五孔 1.8米", u"八孔 3米", u"带USB 1.8米"}}}}}},
        {u"清洁用品",
         {{u"清风", u"QF"}, {u"维达", u"WD"}, {u"心相印", u"XXY"}, {u"妙洁", u"MJ"}, {u"美丽雅", u"MLY"}, {u"洁柔", u"JR"}},
         {{u"清洁工具",
           {{{u"拖把", u"TB"}, u"把", 3500, {u"平板 36cm", u"旋转式", u"棉线 加长杆"}},
            {{u"垃圾袋", u"LJD"}, u"卷", 650, {u"45×50cm 30只", u"60×80cm 20只", u"加厚 100×120cm"}},
            {{u"抹布", u"MB"}, u"包", 1200, {u"超细纤维 10条", u"吸水 5条", u"百洁布 10片"}}}},
          {u"纸品湿巾",
           {{{u"抽纸", u"CZ"}, u"提", 2590, {u"3层100抽 6包", u"3层130抽 10包", u"4层 24包/箱"}},
            {{u"卷纸", u"JZ"}, u"提", 3290, {u"4层 10卷", u"3层 27卷", u"大盘纸 12卷/箱"}},
            {{u"湿巾", u"SJ"}, u"包", 890, {u"80片", u"10片×10包", u"消毒 80片"}}}}}},
        {u"包装劳保",
         {{u"永大", u"YD"}, {u"3M", u"3M"}, {u"霍尼韦尔", u"HNWE"}, {u"代尔塔", u"DET"}, {u"好顺", u"HS"}, {u"世达", u"SD"}},
         {{u"纸箱胶带",
           {{{u"纸箱", u"ZX"}, u"个", 320, {u"3号 43×21×27cm", u"5号 29×17×19cm", u"7号 23×13×15cm"}},
            {{u"封箱胶带", u"FXJD"}, u"卷", 450, {u"4.5cm×100米", u"6cm×100米", u"米黄 4.5cm×150米"}},
            {{u"气泡膜", u"QPM"}, u"卷", 5800, {u"宽30cm 100米", u"宽50cm 80米", u"加厚 宽60cm"}}}},
          {u"手套口罩",
           {{{u"劳保手套", u"LBST"}, u"打", 2400, {u"线手套 12双", u"浸胶 12双", u"防割 12双"}},
            {{u"一次性口罩", u"YCXKZ"}, u"盒", 1500, {u"三层 50只", u"医用外科 50只", u"儿童 50只"}},
            {{u"安全帽", u"AQM"}, u"顶", 3800, {u"ABS 白色", u"ABS 黄色", u"透气 红色"}}}}}},
    };
    return groups;
}

struct ProductPick
{
    const Group *group;
    const Leaf *leaf;
    const BaseProduct *base;
    int leafIndex;
};

// Flattens the tree into one list. leafIndex counts leaves over all groups in the order
// productCategories writes them, so fProductLeaves[leafIndex] is that leaf's category key; the
// tables shown give 36 base products.
std::vector<ProductPick> baseProducts()
{
    std::vector<ProductPick> all;
    int leafIndex = 0;
    for (const Group &g : productGroups())
        for (const Leaf &l : g.leaves) {
            for (const BaseProduct &b : l.products)
                all.push_back({&g, &l, &b, leafIndex});
            ++leafIndex;
        }
    return all;
}

// ---------------------------------------------------------------------------------------------
// Partners and people.

struct City
{
    Word name;
    // These are also positions among the customer category leaves, which partners() creates in
    // regions() order.
    int region; // index into regions
    const char16_t *areaCode;
    const char16_t *districts[3];
};

const std::vector<Word> &regions()
{
    // Region names only become customer subcategories; their initials are empty and never read.
    static const std::vector<Word> r = {{u"华东客户", u""}, {u"华南客户", u""}, {u"华北客户", u""}, {u"西南客户", u""}};
    return r;
}

const std::vector<City> &cities()
{
    static const std::vector<City> c = {
        {{u"杭州", u"HZ"}, 0, u"0571", {u"西湖区", u"拱墅区", u"滨江区"}},
        {{u"深圳", u"SZ"}, 1, u"0755", {u"南山区", u"福田区", u"宝安区"}},
        {{u"北京", u"BJ"}, 2, u"010", {u"海淀区", u"朝阳区", u"丰台区"}},
        {{u"成都", u"CD"}, 3, u"028", {u"武侯区", u"锦江区", u"高新区"}},
        {{u"宁波", u"NB"}, 0, u"0574", {u"鄞州区", u"海曙区", u"北仑区"}},
        {{u"广州", u"GZ"}, 1, u"020", {u"天河区", u"越秀区", u"番禺区"}},
        {{u"天津", u"TJ"}, 2, u"022", {u"和平区", u"南开区", u"滨海新区"}},
        {{u"重庆", u"CQ"}, 3, u"023", {u"渝中区", u"江北区", u"九龙坡区"}},
        {{u"上海", u"SH"}, 0, u"021", {u"浦东新区", u"闵行区", u"徐汇区"}},
        {{u"东莞", u"DG"}, 1, u"0769", {u"南城区", u"东城区", u"长安镇"}},
        {{u"石家庄", u"SJZ"}, 2, u"0311", {u"长安区", u"桥西区", u"裕华区"}},
        {{u"昆明", u"KM"}, 3, u"0871", {u"五华区", u"盘龙区", u"官渡区"}},
        {{u"苏州", u"SZ"}, 0, u"0512", {u"姑苏区", u"吴中区", u"工业园区"}},
        {{u"佛山", u"FS"}, 1, u"0757", {u"禅城区", u"南海区", u"顺德区"}},
        {{u"济南", u"JN"}, 2, u"0531", {u"历下区", u"市中区", u"槐荫区"}},
        {{u"贵阳", u"GY"}, 3, u"0851", {u"云岩区", u"南明区", u"观山湖区"}},
    };
    return c;
}

const std::vector<Word> &tradeNames()
{
    static const std::vector<Word> w = {
        {u"明达", u"MD"}, {u"华信", u"HX"}, {u"恒通", u"HT"}, {u"金桥", u"JQ"}, {u"宏远", u"HY"}, {u"瑞丰", u"RF"},
        {u"嘉禾", u"JH"}, {u"东升", u"DS"}, {u"新锐", u"XR"}, {u"鼎盛", u"DS"}, {u"永安", u"YA"}, {u"博雅", u"BY"},
        {u"天成", u"TC"}, {u"立信", u"LX"}, {u"合众", u"HZ"}, {u"正泰", u"ZT"}, {u"远航", u"YH"}, {u"星辰", u"XC"},
        {u"泰和", u"TH"}, {u"中联", u"ZL"}, {u"佳美", u"JM"}, {u"兴业", u"XY"}, {u"长青", u"CQ"}, {u"安泰", u"AT"},
        {u"汇丰", u"HF"}, {u"盛世", u"SS"}, {u"同创", u"TC"}, {u"九洲", u"JZ"}, {u"康达", u"KD"}, {u"万和", u"WH"},
        {u"富源", u"FY"}, {u"青松", u"QS"}, {u"致远", u"ZY"}, {u"润泽", u"RZ"}, {u"凯旋", u"KX"}, {u"德信", u"DX"},
        {u"华美", u"HM"}, {u"创新", u"CX"}, {u"广源", u"GY"}, {u"海纳", u"HN"},
    };
    return w;
}

const std::vector<Word> &trades()
{
    static const std::vector<Word> w = {
        {u"科技", u"KJ"},     {u"贸易", u"MY"},     {u"电子", u"DZ"},     {u"机械", u"JX"},     {u"物业管理", u"WYGL"},
        {u"餐饮管理", u"CYGL"}, {u"建筑工程", u"JZGC"}, {u"印务", u"YW"},     {u"教育咨询", u"JYZX"}, {u"医疗器械", u"YLQX"},
    };
    return w;
}

const std::vector<Word> &surnames()
{
    static const std::vector<Word> w = {
        {u"王", u"W"}, {u"李", u"L"}, {u"张", u"Z"}, {u"刘", u"L"}, {u"陈", u"C"}, {u"杨", u"Y"}, {u"黄", u"H"},
        {u"赵", u"Z"}, {u"吴", u"W"}, {u"周", u"Z"}, {u"徐", u"X"}, {u"孙", u"S"}, {u"马", u"M"}, {u"朱", u"Z"},
        {u"胡", u"H"}, {u"郭", u"G"}, {u"何", u"H"}, {u"林", u"L"}, {u"高", u"G"}, {u"罗", u"L"},
    };
    return w;
}

// Given names; their order alternates between men's and women's names, which xb follows.
const std::vector<Word> &givenNames()
{
    static const std::vector<Word> w = {
        {u"建国", u"JG"}, {u"丽娟", u"LJ"}, {u"志强", u"ZQ"}, {u"秀英", u"XY"}, {u"海涛", u"HT"}, {u"婷婷", u"TT"},
        {u"伟", u"W"},    {u"静", u"J"},    {u"俊杰", u"JJ"}, {u"晓燕", u"XY"}, {u"明", u"M"},    {u"雪梅", u"XM"},
        {u"国强", u"GQ"}, {u"玉兰", u"YL"}, {u"文博", u"WB"}, {u"慧敏", u"HM"}, {u"磊", u"L"},    {u"佳怡", u"JY"},
        {u"永刚", u"YG"}, {u"春花", u"CH"}, {u"浩然", u"HR"}, {u"思雨", u"SY"}, {u"振华", u"ZH"}, {u"红梅", u"HM"},
        {u"宇航", u"YH"}, {u"欣怡", u"XY"}, {u"鹏飞", u"PF"}, {u"美玲", u"ML"}, {u"德明", u"DM"}, {u"雅琴", u"YQ"},
        {u"子豪", u"ZH"}, {u"梦瑶", u"MY"},
    };
    return w;
}

const std::vector<Word> &roads()
{
    static const std::vector<Word> w = {{u"文三路", u""}, {u"人民路", u""}, {u"建设路", u""}, {u"中山路", u""},
                                        {u"解放路", u""}, {u"科技路", u""}, {u"滨河路", u""}, {u"工业大道", u""}};
    return w;
}

struct NamedPartner
{
    const char16_t *name;
    const char16_t *initials;
    const char16_t *contact;
    const char16_t *phone;
};

// Carriers and suppliers are fixed records; Filler takes at most as many as each list holds.
const std::vector<NamedPartner> &carriers()
{
    static const std::vector<NamedPartner> c = {
        {u"顺丰速运有限公司", u"SFSY", u"调度中心", u"95338"},
        {u"德邦物流股份有限公司", u"DBWL", u"客服", u"95353"},
        {u"中通快递股份有限公司", u"ZTKD", u"网点", u"95311"},
        {u"安能物流有限公司", u"ANWL", u"专线调度", u"400-104-0088"},
        {u"跨越速运有限公司", u"KYSY", u"客服", u"4008-098-098"},
        {u"百世快运有限公司", u"BSKY", u"网点", u"400-885-6561"},
    };
    return c;
}

const std::vector<NamedPartner> &suppliers()
{
    static const std::vector<NamedPartner> s = {
        {u"宁波文具集团有限公司", u"NBWJ", u"孙经理", u"0574-86001234"},
        {u"上海办公耗材股份有限公司", u"SHBGHC", u"周经理", u"021-64001234"},
        {u"深圳市电脑配件科技有限公司", u"SZDNPJ", u"林经理", u"0755-26001234"},
        {u"浙江包装材料有限公司", u"ZJBZCL", u"吴经理", u"0571-86601234"},
    };
    return s;
}

// ---------------------------------------------------------------------------------------------

// Keys shaped like the program's (yyyymmddhhnnsszzz): the i-th record of a table is i milliseconds
// after the hour its table was "entered", so a note can find it by position inside the database.
QString keyAt(const QDateTime &hour, int i) { return KeyText(hour.addMSecs(i)); }
// The same key as an SQL expression of an integer variable.
QString keySql(const QDateTime &hour, const QString &var)
{
    // Appends minutes, seconds and milliseconds to the hour text; for example 61001 appends 01, 01
    // and 001. With two minute digits it matches keyAt only while the variable stays below
    // 3600000, one hour of milliseconds.
    return QStringLiteral("%1 || lpad(%2 / 60000, 2, '0') || lpad(mod(%2 / 1000, 60), 2, '0') || lpad(mod(%2, 1000), 3, '0')")
        .arg(QuotedStr(FormatDateTime(QStringLiteral("yyyymmddhh"), hour)), var);
}

// Formats fen as yuan with two decimals, e.g. 2210 gives 22.10.
QString money(qint64 fen) { return QStringLiteral("%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0')); }

QString phoneFor(int i)
{
    static const char *const prefixes[] = {"138", "139", "136", "137", "150", "151", "158", "186", "188", "135"};
    // One of ten prefixes chosen by i, then eight digits from (i * 7919 + 12345) mod 100000000,
    // zero-padded; i = 0 gives 138 then 00012345.
    return QString::fromLatin1(prefixes[i % 10]) + QStringLiteral("%1").arg((i * 7919 + 12345) % 100000000, 8, 10, QLatin1Char('0'));
}

// With 20 surnames and 32 given names, i = 1 gives surname 1 with given name 21, and i = 20 gives
// surname 0 with given name 5 (421 mod 32). employees() repeats this index to choose xb, so the
// two must change together.
QString personName(int i)
{
    const auto &s = surnames();
    const auto &g = givenNames();
    // Distinct for every i below |s| * |g|: the given name moves on by one more each round.
    return text(s[i % s.size()]) + text(g[(i / s.size() + i * (s.size() + 1)) % g.size()]);
}

// Uses the same index arithmetic as personName, so the initials belong to that name.
QString personInitials(int i)
{
    const auto &s = surnames();
    const auto &g = givenNames();
    return initials(s[i % s.size()]) + initials(g[(i / s.size() + i * (s.size() + 1)) % g.size()]);
}

// Switches off, for a bulk load of notes, the insert triggers whose work the load makes redundant
// (names it takes from the master data, totals it makes afterwards) and the indices of the note
// tables that no constraint needs; end() (or the destructor, after a failure) switches them on
// again, which builds each index from the whole table at once.
class BulkLoad
{
public:
    explicit BulkLoad(QSqlDatabase db) : fDb(std::move(db)) {}
    ~BulkLoad()
    {
        // Runs only when begin() got as far as switching off and end() was not called; the reason
        // is dropped.
        if (fBegun) {
            QString ignored;
            end(&ignored);
        }
    }
    BulkLoad(const BulkLoad &) = delete;
    BulkLoad &operator=(const BulkLoad &) = delete;

    // Reads, in its own short transaction, the active user indices of the two note tables that
    // back no constraint and which of the four named triggers are active. Only these are switched
    // later, so anything already inactive stays inactive.
    bool begin(QString *reason)
    {
        QSqlQuery q(fDb);
        TransactionGuard read(fDb);
        if (!q.exec(QStringLiteral(
                "select trim(i.rdb$index_name) from rdb$indices i where i.rdb$relation_name in ('SHDZB', 'SHDCB') "
                "and coalesce(i.rdb$index_inactive, 0) = 0 and coalesce(i.rdb$system_flag, 0) = 0 "
                "and not exists (select 1 from rdb$relation_constraints c where c.rdb$index_name = i.rdb$index_name)")))
            return failed(q, reason);
        while (q.next())
            fIndices << q.value(0).toString();
        if (!q.exec(QStringLiteral("select trim(rdb$trigger_name) from rdb$triggers where coalesce(rdb$trigger_inactive, 0) = 0 "
                                   "and rdb$trigger_name in ('SHDZB_BIU', 'SHDCB_BIU', 'SHDZB_TJ_AI', 'SHDCB_TJ_AI')")))
            return failed(q, reason);
        while (q.next())
            fTriggers << q.value(0).toString();
        q.finish();
        read.commit(nullptr);
        // Set before switching so that a failure part way through deactivation still leads the
        // destructor to reactivate the listed objects.
        fBegun = true;
        return set(QStringLiteral("inactive"), reason);
    }

    bool end(QString *reason)
    {
        // Cleared first so the destructor does not call end() again, even when this call fails.
        fBegun = false;
        return set(QStringLiteral("active"), reason);
    }

private:
    bool set(const QString &state, QString *reason)
    {
        // All triggers and indices change in one transaction committed at the end; the first
        // failing statement stops the loops and supplies the reason.
        TransactionGuard tx(fDb);
        QSqlQuery q(fDb);
        for (const QString &t : fTriggers)
            if (!q.exec(QStringLiteral("alter trigger %1 %2").arg(t, state)))
                return failed(q, reason);
        for (const QString &i : fIndices)
            if (!q.exec(QStringLiteral("alter index %1 %2").arg(i, state)))
                return failed(q, reason);
        return tx.commit(reason);
    }

    // reason may be null.
    static bool failed(const QSqlQuery &q, QString *reason)
    {
        if (reason)
            *reason = SqlErrorText(q.lastError());
        return false;
    }

    QSqlDatabase fDb;
    QStringList fIndices, fTriggers;
    bool fBegun = false;
};

class Filler
{
public:
    // Normalizes the volume so later divisions and modulos never meet zero: at least one product,
    // partner and employee, no negative notes count, lastDay defaulting to today and firstDay to
    // the day after the same date two years earlier.
    Filler(QSqlDatabase db, const TDemoVolume &v) : fDb(std::move(db)), fV(v)
    {
        fV.products = std::max(1, fV.products);
        fV.partners = std::max(1, fV.partners);
        fV.employees = std::max(1, fV.employees);
        fV.notes = std::max(0, fV.notes);
        if (!fV.lastDay.isValid())
            fV.lastDay = Clock::Today();
        if (!fV.firstDay.isValid() || fV.firstDay > fV.lastDay)
            fV.firstDay = fV.lastDay.addYears(-2).addDays(1);
        // Master data is dated the day before the first note, one hour per table from 07:00, so
        // keys of different tables stay apart while each table has fewer than 3600000 records.
        const QDate entered = fV.firstDay.addDays(-1);
        fCategoryHour = QDateTime(entered, QTime(7, 0));
        fProductHour = QDateTime(entered, QTime(8, 0));
        fPartnerHour = QDateTime(entered, QTime(9, 0));
        fEmployeeHour = QDateTime(entered, QTime(10, 0));
        // For example 100 partners give 6 carriers, 4 suppliers and 90 customers, and 1 partner
        // gives 1 customer only. Carriers and suppliers together are at most a sixth of the
        // partners, so at least one customer remains.
        fCarriers = std::min<int>(int(carriers().size()), fV.partners / 10);
        fSuppliers = std::min<int>(int(suppliers().size()), fV.partners / 15);
        fCustomers = fV.partners - fCarriers - fSuppliers;
        // Half the staff sells, at least one; 5 employees give 2 salesmen.
        fSales = std::max(1, fV.employees / 2);
    }

    bool masterData()
    {
        // All master data goes into one transaction; the first failing step sets fReason and the
        // commit is not reached.
        TransactionGuard tx(fDb);
        if (!tx.isOpen())
            return fail(SqlErrorText(fDb.lastError()));
        if (!company() || !productCategories() || !products() || !partners() || !employees())
            return false;
        return tx.commit(&fReason);
    }

    bool notes(const std::function<void(int, int)> &progress)
    {
        // A bulk load: the note triggers have nothing to do for notes whose names all exist and
        // whose totals are made once at the end, and indices are built faster from the whole
        // table than grown row by row. Both are switched back on whatever happens.
        BulkLoad bulk(fDb);
        if (!bulk.begin(&fReason))
            return false;
        // The chunk size is a twentieth of the notes, kept within 500 to 10000: 1000 notes give
        // chunks of 500, 400000 give 10000. Each chunk commits on its own, so a failure keeps the
        // chunks before it, and progress reports after each commit.
        const int chunk = std::clamp(fV.notes / 20, 500, 10000);
        bool ok = true;
        for (int start = 0; ok && start < fV.notes; start += chunk) {
            const int end = std::min(start + chunk, fV.notes);
            TransactionGuard tx(fDb);
            ok = tx.isOpen() ? run(notesBlock(start, end)) && tx.commit(&fReason) : fail(SqlErrorText(fDb.lastError()));
            if (ok && progress)
                progress(end, fV.notes);
        }
        // The chunks written are counted in the totals even when a later one failed.
        QString why;
        // Reactivation and the totals rebuild run even after a failed chunk, but the rebuild is
        // skipped when reactivation fails. A cleanup reason is reported only when the chunks
        // succeeded; otherwise the chunk's reason stays in fReason.
        if (!bulk.end(&why) || !rebuildTotals(&why))
            return ok ? fail(why) : false;
        return ok;
    }

    // Runs the rebuild in its own transaction; reason must point to a string, since it is written
    // through directly.
    bool rebuildTotals(QString *reason)
    {
        TransactionGuard tx(fDb);
        if (!tx.isOpen()) {
            *reason = SqlErrorText(fDb.lastError());
            return false;
        }
        return RebuildTotals(fDb, {}, reason) && tx.commit(reason);
    }

    // Public so FillDemoData can report it; set by fail() and by the commits given &fReason.
    QString fReason;

private:
    bool fail(const QString &reason)
    {
        fReason = reason;
        return false;
    }

    bool run(const QString &sql)
    {
        QSqlQuery q(fDb);
        if (q.exec(sql))
            return true;
        // The first 500 characters of the failing statement follow the database's message.
        return fail(SqlErrorText(q.lastError()) + QStringLiteral(" sql: ") + sql.left(500));
    }

    // Values go in as given: callers quote texts themselves and pass numbers and null bare.
    bool insert(const QString &table, const QStringList &columns, const QStringList &values)
    {
        return run(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(u','), values.join(u',')));
    }

    // A category tree of two levels; returns the leaf keys in order.
    bool categories(const QString &table, const QList<std::pair<QString, QStringList>> &tree, QStringList &leaves)
    {
        // Keys come from fCategorySerial, shared by all three category tables, so every category
        // key differs from the others. Tops get cc 1 and no parent, children get cc 2 and their
        // top's key, and a top without children counts as a leaf itself. leaves is appended to,
        // never cleared.
        for (const auto &[top, children] : tree) {
            const QString topKey = keyAt(fCategoryHour, fCategorySerial++);
            if (!insert(table, {"lbbh", "lbmc", "flbh", "cc"}, {QuotedStr(topKey), QuotedStr(top), "null", "1"}))
                return false;
            for (const QString &child : children) {
                const QString key = keyAt(fCategoryHour, fCategorySerial++);
                if (!insert(table, {"lbbh", "lbmc", "flbh", "cc"}, {QuotedStr(key), QuotedStr(child), QuotedStr(topKey), "2"}))
                    return false;
                leaves.append(key);
            }
            if (children.isEmpty())
                leaves.append(topKey);
        }
        return true;
    }

    bool company()
    {
        QSqlQuery q(fDb);
        // Existing company settings are kept: the row is inserted only into an empty xtsz.
        if (!q.exec(QStringLiteral("select count(*) from xtsz")) || !q.next())
            return fail(SqlErrorText(q.lastError()));
        if (q.value(0).toInt() > 0)
            return true;
        return insert(QStringLiteral("xtsz"),
                      {"djxsw", "slxsw", "jexsw", "gsm", "gsdz", "lxr", "dh", "cz", "yb", "wz", "yj", "zdjxsp", "zdjxyg",
                       "zdjxwldw"},
                      {"2", "2", "2", QuotedStr(QStringLiteral("杭州恒信办公用品有限公司")),
                       QuotedStr(QStringLiteral("杭州市拱墅区莫干山路1088号")), QuotedStr(QStringLiteral("陈经理")),
                       QuotedStr(QStringLiteral("0571-88001234")), QuotedStr(QStringLiteral("0571-88001235")),
                       QuotedStr(QStringLiteral("310011")), QuotedStr(QStringLiteral("www.example.com")),
                       QuotedStr(QStringLiteral("sales@example.com")), "1", "0", "1"});
    }

    bool productCategories()
    {
        QList<std::pair<QString, QStringList>> tree;
        // One top per group and one child per leaf, in the order baseProducts counts leafIndex.
        for (const Group &g : productGroups()) {
            QStringList leaves;
            for (const Leaf &l : g.leaves)
                leaves.append(QString::fromUtf16(l.name));
            tree.append({QString::fromUtf16(g.name), leaves});
        }
        return categories(QStringLiteral("spfl"), tree, fProductLeaves);
    }

    // Every base product in each of its models first, then the next brand; past the last brand
    // the models carry a series number.
    bool products()
    {
        // With 36 base products, i = 0 to 35 are every base in model 0 of the first brand, 36 to
        // 71 model 1, 72 to 107 model 2, and 108 starts the next brand. Past six brands, from i =
        // 648, the series suffix begins at 2.
        const std::vector<ProductPick> bases = baseProducts();
        const int nb = int(bases.size());
        for (int i = 0; i < fV.products; ++i) {
            const ProductPick &p = bases[i % nb];
            const int model = (i / nb) % 3;
            const int round = i / (nb * 3);
            const int brandIndex = round % int(p.group->brands.size());
            const int series = round / int(p.group->brands.size());
            const Word &brand = p.group->brands[brandIndex];
            QString xhgg = QString::fromUtf16(p.base->models[model]);
            if (series > 0)
                xhgg += QStringLiteral(" %1代").arg(series + 1);
            // Dearer brands and bigger models cost more; prices end in whole jiao.
            const qint64 fen = (qint64(p.base->fen) * (90 + brandIndex * 7) * (100 + model * 18) / 10000 + 5) / 10 * 10;
            // The key is keyAt of the product's position, which notesBlock rebuilds with keySql to
            // pick products by number.
            if (!insert(QStringLiteral("spzl"), {"id", "spmc", "xhgg", "dw", "dj", "lbbh", "jm"},
                        {QuotedStr(keyAt(fProductHour, i)), QuotedStr(text(brand) + text(p.base->name)), QuotedStr(xhgg),
                         QuotedStr(QString::fromUtf16(p.base->unit)), money(fen), QuotedStr(fProductLeaves[p.leafIndex]),
                         QuotedStr(initials(brand) + initials(p.base->name))}))
                return false;
        }
        return true;
    }

    bool partners()
    {
        QList<std::pair<QString, QStringList>> tree;
        QStringList regionNames;
        for (const Word &r : regions())
            regionNames.append(text(r));
        tree.append({QStringLiteral("客户"), regionNames});
        tree.append({QStringLiteral("物流承运"), {}});
        tree.append({QStringLiteral("供应商"), {}});
        QStringList leaves;
        if (!categories(QStringLiteral("wldwfl"), tree, leaves))
            return false;
        // leaves holds the four regions, then the carrier and supplier tops, which count as leaves
        // because they have no children.
        const QString carrierLeaf = leaves.value(regionNames.size());
        const QString supplierLeaf = leaves.value(regionNames.size() + 1);

        const auto &cs = cities();
        const auto &tn = tradeNames();
        const auto &tr = trades();
        const QStringList columns = {"id", "dwmc", "khh", "zh", "sh", "lxr", "lxdh", "cz", "lxdz", "dzyx", "lbbh", "jm"};
        // serial runs on through customers, carriers and suppliers, so customers take keys 0 to
        // fCustomers-1 and carriers the ones right after, as notesBlock expects.
        int serial = 0;
        for (int i = 0; i < fCustomers; ++i, ++serial) {
            // The city changes fastest, then the trade name, then the trade; after 16 * 40 * 10 =
            // 6400 customers the names repeat with a branch suffix numbered from 2.
            const City &city = cs[i % cs.size()];
            const int rest = i / int(cs.size());
            const Word &name = tn[rest % tn.size()];
            const Word &trade = tr[(rest / tn.size()) % tr.size()];
            const int repeat = rest / int(tn.size() * tr.size());
            QString dwmc = text(city.name) + text(name) + text(trade) + QStringLiteral("有限公司");
            if (repeat > 0)
                dwmc += QStringLiteral("第%1分公司").arg(repeat + 1);
            const QString district = QString::fromUtf16(city.districts[i % 3]);
            const QString address = text(city.name) + QStringLiteral("市") + district + text(roads()[i % roads().size()])
                                    + QString::number(18 + (i * 37) % 900) + QStringLiteral("号");
            const QString office = QString::fromUtf16(city.areaCode) + QStringLiteral("-8%1").arg((i * 4111 + 1234567) % 10000000, 7, 10, QLatin1Char('0'));
            // Contact, phones, account and tax texts are all derived from i, so the same volume
            // always yields the same rows; each customer lands in its city's region category.
            if (!insert(QStringLiteral("wldwzl"), columns,
                        {QuotedStr(keyAt(fPartnerHour, serial)), QuotedStr(dwmc),
                         QuotedStr(QStringLiteral("中国工商银行") + text(city.name) + district + QStringLiteral("支行")),
                         QuotedStr(QStringLiteral("1202%1").arg(qint64(i) * 982451653 % 1000000000000000LL, 15, 10, QLatin1Char('0'))),
                         QuotedStr(QStringLiteral("91330%1MA2").arg(qint64(i) * 7919 % 100000000, 8, 10, QLatin1Char('0'))
                                   + QChar(u'A' + i % 26)),
                         QuotedStr(personName(i * 3 + 1)), QuotedStr(phoneFor(i)), QuotedStr(office), QuotedStr(address),
                         QuotedStr(QStringLiteral("purchase%1@example.com").arg(i + 1)),
                         QuotedStr(leaves.value(city.region)),
                         QuotedStr(initials(city.name) + initials(name) + initials(trade))}))
                return false;
        }
        // Carriers and suppliers get only name, contact, phone, category and initials; the other
        // columns are not named.
        for (int k = 0; k < fCarriers; ++k, ++serial) {
            const NamedPartner &c = carriers()[k];
            if (!insert(QStringLiteral("wldwzl"), {"id", "dwmc", "lxr", "lxdh", "lbbh", "jm"},
                        {QuotedStr(keyAt(fPartnerHour, serial)), QuotedStr(QString::fromUtf16(c.name)),
                         QuotedStr(QString::fromUtf16(c.contact)), QuotedStr(QString::fromUtf16(c.phone)),
                         QuotedStr(carrierLeaf), QuotedStr(QString::fromUtf16(c.initials))}))
                return false;
        }
        for (int k = 0; k < fSuppliers; ++k, ++serial) {
            const NamedPartner &s = suppliers()[k];
            if (!insert(QStringLiteral("wldwzl"), {"id", "dwmc", "lxr", "lxdh", "lbbh", "jm"},
                        {QuotedStr(keyAt(fPartnerHour, serial)), QuotedStr(QString::fromUtf16(s.name)),
                         QuotedStr(QString::fromUtf16(s.contact)), QuotedStr(QString::fromUtf16(s.phone)),
                         QuotedStr(supplierLeaf), QuotedStr(QString::fromUtf16(s.initials))}))
                return false;
        }
        return true;
    }

    // Half the staff sells (and handles the notes), the rest keep the stock, the books and the office.
    bool employees()
    {
        QStringList leaves;
        if (!categories(QStringLiteral("ygfl"), {{QStringLiteral("销售部"), {}}, {QStringLiteral("仓储部"), {}},
                                                 {QStringLiteral("财务部"), {}}, {QStringLiteral("行政部"), {}}},
                        leaves))
            return false;
        for (int i = 0; i < fV.employees; ++i) {
            // The first fSales employees are salesmen in department 0, with keys 0 to fSales-1
            // that notesBlock uses. The rest cycle through the other three: with 10 employees, i =
            // 5, 6, 7, 8 go to departments 1, 2, 3, 1.
            const int dept = i < fSales ? 0 : 1 + (i - fSales) % 3;
            // Days stop at 28 so every month gives a valid date; years run from 1972 to 1997.
            const QDate born(1972 + (i * 7) % 26, 1 + (i * 5) % 12, 1 + (i * 11) % 28);
            const QDate joined = fV.firstDay.addDays(-30 - (i * 211) % 3000);
            // Repeats personName's given-name index so xb follows the alternation of givenNames.
            const int given = int((i / surnames().size() + i * (surnames().size() + 1)) % givenNames().size());
            if (!insert(QStringLiteral("ygzl"), {"id", "ygxm", "xb", "csrq", "rqrq", "sfzh", "sjhm", "lbbh", "jm", "kdl"},
                        {QuotedStr(keyAt(fEmployeeHour, i)), QuotedStr(personName(i)),
                         QuotedStr(given % 2 == 0 ? QStringLiteral("男") : QStringLiteral("女")),
                         QuotedStr(SqlDateText(born)), QuotedStr(SqlDateText(joined)),
                         QuotedStr(QStringLiteral("330106") + born.toString(QStringLiteral("yyyyMMdd"))
                                   + QStringLiteral("%1").arg((i * 37 + 11) % 1000, 3, 10, QLatin1Char('0'))
                                   + QString::number(i % 10)),
                         QuotedStr(phoneFor(i + 500)), QuotedStr(leaves[dept]), QuotedStr(personInitials(i)), "0"}))
                return false;
        }
        return true;
    }

    // One chunk of notes, made inside the database: the i-th note falls on day i * days / notes and
    // takes its number from its place within that day. Its amounts are added up from the products
    // first, so the note is written once, complete. Customers are uneven (a few buy much more
    // often), each customer has its salesman, and buys from its own range of products.
    QString notesBlock(int start, int end) const
    {
        // Each QString::arg below fills every copy of the lowest-numbered marker left, so the
        // calls must stay in marker order %1 to %17. days counts both ends of the span.
        const qint64 days = fV.firstDay.daysTo(fV.lastDay) + 1;
        const qint64 perDay = (fV.notes + days - 1) / days;
        // Ten hours are divided among perDay + 1 slots, at least 1 ms each, from 08:30 (30600000
        // ms), so a day's notes fall between 08:30 and 18:30.
        const qint64 step = std::max<qint64>(1, 36000000 / (perDay + 1));
        // An eighth of the customers, at least one, receive 40 percent of the notes, chosen by
        // mod(i * 7919, 100) < 40; the rest spread over all customers.
        const int regulars = std::max(1, fCustomers / 8);
        // A linesPerNote above 0 fixes the line count; otherwise each note gets 1 to 6 lines
        // derived from i.
        const QString lines = fV.linesPerNote > 0 ? QString::number(fV.linesPerNote)
                                                  : QStringLiteral("1 + mod(i * 17 + i / 7, 6)");
        // op fills czy and, for audited notes, sh. One note in 50 is invalid, audited notes are
        // those older than a week or every third, and only audited notes carry payments, fuller
        // the older they are. Every tenth note is discounted by its amount's part below 10, e.g.
        // 1234.56 gives 4.56 off.
        const QString op = QuotedStr(fV.operatorName);
        // d = i * days / notes, and seq is i minus the first i of day d (rounded up) plus 1. For
        // 10 notes over 4 days, days start at i = 0, 3, 5, 8, so i = 6 has d = 2 and seq = 2. c
        // keeps the customer index, while x is reused for salesman, carrier and product. The first
        // line loop only sums, and the second must pick the same products and quantities, so djje
        // equals the sum of the lines' je.
        return QStringLiteral(
                   "execute block as "
                   "declare i bigint; declare d bigint; declare seq bigint; declare dd date; declare t timestamp; "
                   "declare l varchar(17); declare c integer; declare x integer; declare kh varchar(100); "
                   "declare shr varchar(50); declare shdh varchar(50); declare shdz varchar(100); declare jsr varchar(20); "
                   "declare cy varchar(100); declare cyr varchar(50); declare cydh varchar(50); declare n integer; "
                   "declare k integer; declare sp varchar(100); declare gg varchar(100); declare dw varchar(20); "
                   "declare dj numeric(18,4); declare sl numeric(18,4); declare amt numeric(18,4); declare yh numeric(18,4); "
                   "declare ys numeric(18,4); declare paid numeric(18,4); declare yx integer; declare ysh integer; "
                   "declare age integer; "
                   "begin "
                   "i = %1; "
                   "while (i < %2) do begin "
                   "  d = (i * %3) / %4; seq = i - (d * %4 + %3 - 1) / %3 + 1; "
                   "  dd = dateadd(d day to date '%5'); "
                   "  t = dateadd(30600000 + seq * %6 millisecond to cast(dd as timestamp)); "
                   "  select bh from sj_bh(:t) into :l; "
                   "  if (mod(i * 7919, 100) < 40) then x = mod(i * 31, %7); else x = mod(i * 7 + i / 13, %8); "
                   "  c = x; "
                   "  select dwmc, lxr, lxdh, lxdz from wldwzl where id = %9 into :kh, :shr, :shdh, :shdz; "
                   "  x = mod(c, %10); "
                   "  select ygxm from ygzl where id = %11 into :jsr; "
                   "  cy = ''; cyr = null; cydh = null; "
                   "  if (%12 > 0 and mod(i, 4) = 0) then begin "
                   "    x = %8 + mod(i / 4, %12); "
                   "    select dwmc, lxr, lxdh from wldwzl where id = %9 into :cy, :cyr, :cydh; "
                   "  end "
                   "  age = datediff(day from dd to date '%13'); "
                   "  yx = iif(mod(i * 13, 50) = 0, 0, 1); "
                   "  ysh = iif(yx = 1 and (age > 7 or mod(i, 3) = 0), 1, 0); "
                   "  n = %15; k = 1; amt = 0; "
                   "  while (k <= n) do begin "
                   "    x = mod(c * 37 + k * 101 + mod(i, 11) * 13, %16); "
                   "    select dj from spzl where id = %17 into :dj; "
                   "    amt = amt + dj * (1 + mod(i * 3 + k * 7, 20)); k = k + 1; "
                   "  end "
                   "  yh = iif(mod(i, 10) = 0, amt - floor(amt / 10) * 10, 0); "
                   "  ys = amt - yh; "
                   "  paid = 0; "
                   "  if (ysh = 1) then begin "
                   "    if (age > 60) then paid = iif(mod(i, 17) = 0, round(ys / 2, 0), ys); "
                   "    else if (age > 30) then paid = iif(mod(i, 2) = 0, ys, 0); "
                   "    else paid = iif(mod(i, 5) = 0, ys, 0); "
                   "  end "
                   "  insert into shdzb (lsh, djbh, ddh, khmc, shr, shdh, shdz, jsr, cydw, cyr, cydh, ydhm, ywrq, lrsj, "
                   "    czy, bz, yx, sh, shsj, ysh, djje, yhje, yinsje, yisje, ysfy) "
                   "    values (:l, 'No.' || left(:l, 8) || iif(:seq < 1000, lpad(:seq, 3, '0'), :seq), "
                   "    iif(mod(:i, 3) = 0, 'PO' || substring(:l from 3 for 6) || lpad(mod(:i, 1000), 3, '0'), null), "
                   "    :kh, :shr, :shdh, :shdz, :jsr, :cy, :cyr, :cydh, iif(:cy = '', null, '7' || right(:l, 11)), :dd, :t, "
                   "    %14, iif(mod(:i, 9) = 0, '月结客户，随货附对账单', iif(mod(:i, 14) = 0, '急件，当天送达', null)), "
                   "    :yx, iif(:ysh = 1, %14, null), iif(:ysh = 1, dateadd(60 + mod(:i, 240) minute to :t), null), :ysh, "
                   "    :amt, :yh, :ys, :paid, iif(:cy = '', 0, 20 + mod(:i, 5) * 10)); "
                   "  k = 1; "
                   "  while (k <= n) do begin "
                   "    x = mod(c * 37 + k * 101 + mod(i, 11) * 13, %16); "
                   "    select spmc, xhgg, dw, dj from spzl where id = %17 into :sp, :gg, :dw, :dj; "
                   "    sl = 1 + mod(i * 3 + k * 7, 20); "
                   "    insert into shdcb (lsh, xh, spmc, xhgg, dw, dj, sl, je) values (:l, :k, :sp, :gg, :dw, :dj, :sl, :dj * :sl); "
                   "    k = k + 1; "
                   "  end "
                   "  i = i + 1; "
                   "end "
                   "end")
            .arg(start)
            .arg(end)
            .arg(days)
            .arg(fV.notes)
            .arg(fV.firstDay.toString(Qt::ISODate))
            .arg(step)
            .arg(regulars)
            .arg(fCustomers)
            .arg(keySql(fPartnerHour, QStringLiteral(":x")))
            .arg(fSales)
            .arg(keySql(fEmployeeHour, QStringLiteral(":x")))
            .arg(fCarriers)
            .arg(fV.lastDay.toString(Qt::ISODate))
            .arg(op)
            .arg(lines)
            .arg(fV.products)
            .arg(keySql(fProductHour, QStringLiteral(":x")));
    }

    QSqlDatabase fDb;
    TDemoVolume fV;
    QDateTime fCategoryHour, fProductHour, fPartnerHour, fEmployeeHour;
    // Shared by all category tables; see categories().
    int fCategorySerial = 0;
    // Leaf category keys, indexed by baseProducts' leafIndex.
    QStringList fProductLeaves;
    int fCustomers = 0, fCarriers = 0, fSuppliers = 0, fSales = 1;
};

} // namespace

bool FillDemoData(QSqlDatabase db, const TDemoVolume &volume, QString *reason,
                  const std::function<void(int done, int total)> &progress)
{
    // No note is written unless the master data succeeded; the reason is copied only on failure
    // and only when asked for.
    Filler f(std::move(db), volume);
    const bool ok = f.masterData() && f.notes(progress);
    if (!ok && reason)
        *reason = f.fReason;
    return ok;
}
