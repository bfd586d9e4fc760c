/*
 * Checks the category helpers that need no database. CategoryParents turns the parallel lbbh and
 * flbh lists into parent row indexes. The SQL builders quote names and choose between one category
 * and its whole subtree. CheckCategoryName and CategoryFailMessage turn typed names and database
 * errors into the texts the user sees. The parent cases run as one parameterised test, and each
 * case is named after its own name field.
 */
#include "masterdata/Categories.h"

#include <gtest/gtest.h>

namespace {

// One table shape. lbbh and flbh are parallel, row by row, and parents gives for each row the
// index of its parent row, or -1 for the top level.
struct ParentsCase
{
    const char *name;
    QStringList lbbh;
    QStringList flbh;
    QVector<int> parents;
};

// Lets gtest print a failing case by its name rather than by its raw bytes.
void PrintTo(const ParentsCase &c, std::ostream *os)
{
    *os << c.name;
}

class CategoryParentsTest : public ::testing::TestWithParam<ParentsCase>
{
};

TEST_P(CategoryParentsTest, EachRowHangsUnderTheEarlierRowItNames)
{
    const ParentsCase &c = GetParam();
    EXPECT_EQ(CategoryParents(c.lbbh, c.flbh), c.parents);
}

// The name generator makes each generated test name end in the case name, such as TwoLevels, so
// that name must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CategoryParentsTest,
    ::testing::Values(
        ParentsCase{"TwoLevels", {"a", "b", "c", "d"}, {"", "", "a", "b"}, {-1, -1, 0, 1}},
        // The same tree with the rows of each level in another order.
        ParentsCase{"OtherOrderWithinALevel", {"b", "a", "d", "c"}, {"", "", "b", "a"}, {-1, -1, 0, 1}},
        ParentsCase{"ThreeLevels", {"a", "b", "c"}, {"", "a", "b"}, {-1, 0, 1}},
        ParentsCase{"MissingParentGoesToTheRoot", {"a", "x"}, {"", "gone"}, {-1, -1}},
        // A parent read after its child is not a parent yet: the read is in level order.
        ParentsCase{"ParentAfterChild", {"c", "a"}, {"a", ""}, {-1, -1}},
        ParentsCase{"OwnParent", {"a"}, {"a"}, {-1}},
        ParentsCase{"Empty", {}, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CategorySql, InsertWritesNullForTheTopLevelAndQuotesTheName)
{
    // An empty parent number becomes SQL null, the apostrophe in O'K is doubled, and the level
    // goes in unquoted.
    EXPECT_EQ(CategoryInsertSql("spfl", "20110227101010001", "O'K", "", 1),
              "insert into spfl (lbbh, lbmc, flbh, cc) values ('20110227101010001','O''K',null,1)");
    EXPECT_EQ(CategoryInsertSql("ygfl", "2", "b", "1", 3), "insert into ygfl (lbbh, lbmc, flbh, cc) values ('2','b','1',3)");
}

TEST(CategorySql, ConditionOverTheSubtreeOrTheCategoryAlone)
{
    const QStringList ids{"1", "2", "3"};
    // With the subtree flag every number goes into an in clause; without it only the first number,
    // the chosen category, is used.
    EXPECT_EQ(CategoryWhere(ids, true), " where lbbh in ('1','2','3')");
    EXPECT_EQ(CategoryWhere(ids, false), " where lbbh = '1'");
    // An empty list yields no condition at all.
    EXPECT_EQ(CategoryWhere({}, true), "");
}

TEST(CategorySql, ChildFenLeiJiEndsWithTheChosenCategoryAgain)
{
    // Even a single category appears twice, because the list always ends with its first number
    // again.
    EXPECT_EQ(ChildCategoriesText({"7"}), "'7','7'");
    EXPECT_EQ(ChildCategoriesText({"1", "2", "3"}), "'1','2','3','1'");
}

TEST(CategoryName, TrimmedAndAtMostTenCharacters)
{
    QString name, message;
    // Spaces are trimmed before counting, so exactly ten characters pass, and a blank name passes
    // as empty.
    EXPECT_TRUE(CheckCategoryName("  一二三四五六七八九十 ", name, message));
    EXPECT_EQ(name, "一二三四五六七八九十");
    EXPECT_TRUE(CheckCategoryName("   ", name, message));
    EXPECT_EQ(name, "");
    // Eleven characters fail and leave the reason in message.
    EXPECT_FALSE(CheckCategoryName("一二三四五六七八九十一", name, message));
    EXPECT_EQ(message, "分类名称不能超过10个字符！");
    // Ten characters outside the basic plane are twenty UTF-16 units but still ten characters.
    EXPECT_TRUE(CheckCategoryName(QString::fromUcs4(U"𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈𠀉"), name, message));
}

TEST(CategoryName, DuplicateSiblingIsToldApartFromOtherFailures)
{
    // A unique key violation in the error text becomes the duplicate sibling message; any other
    // text is appended to the caller's prefix.
    EXPECT_EQ(CategoryFailMessage("violation of PRIMARY or unique key constraint \"UQ_SPFL_TJFL_LBMC\"", "添加分类失败！"),
              "同级分类下已存在相同的类别名称！");
    EXPECT_EQ(CategoryFailMessage("lock conflict", "修改分类失败！"), "修改分类失败！lock conflict");
}

} // namespace
