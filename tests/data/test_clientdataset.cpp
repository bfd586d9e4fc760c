/*
 * Tests for TClientDataSet, an in-memory data set filled from TDataPacket field definitions and
 * rows, and for TCdsTableModel, which shows it in a grid. The data set keeps one row shape,
 * matched by field name without regard to case, and a cursor (RecNo) that edits work through.
 * Values are written to an edit buffer by TField setters, which convert them to the field's type,
 * and reach the rows only on Post. Row changes are broadcast by signals, and the model follows
 * them, showing values through each field's display format. Most tests load the three-product
 * packet built by the helpers below.
 */
#include "data/ClientDataSet.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

using FT = TFieldType_yq;

Decimal D(const char *text)
{
    // Only text that parses is passed, since the result is taken without a check.
    return Decimal::parse(QString::fromLatin1(text)).value();
}

QVariant DV(const char *text)
{
    // Wrapped in a QVariant so it can sit in a row and compare with stored values.
    return QVariant::fromValue(D(text));
}

QVector<TFieldDef_yq> goodsFields()
{
    // Names are declared in upper case while most lookups use lower case; DJ is the decimal field
    // the sum, format and locate tests use.
    return {{"ID", FT::ftString, 68}, {"SPMC", FT::ftString, 200}, {"DJ", FT::ftDecimal, 0},
            {"SL", FT::ftInteger, 0}, {"RQ", FT::ftDate, 0}, {"SFQY", FT::ftString, 4}};
}

QVariantList goodsRow(const char *id, const QString &name, const char *dj, qlonglong sl, const char *sfqy)
{
    // Values follow the order of goodsFields, and every row shares the same date.
    return {QString::fromLatin1(id), name, DV(dj), sl, QDate(2011, 2, 27), QString::fromLatin1(sfqy)};
}

// Three products, as a list window would load them.
TDataPacket goods()
{
    // Chosen for the sums and searches: DJ adds to 2.675 + 2.5 - 1.005 = 4.17, SL to 10 + 3 + 0 =
    // 13, and "Apple 红富士" and "apple juice" differ in case and share a prefix.
    return TDataPacket(goodsFields(), {goodsRow("a1", QStringLiteral("Apple 红富士"), "2.675", 10, "1"),
                                       goodsRow("b2", QStringLiteral("apple juice"), "2.5", 3, "0"),
                                       goodsRow("c3", QStringLiteral("Pear"), "-1.005", 0, "1")});
}

QStringList ids(TClientDataSet &cds)
{
    QStringList out;
    // Reads the "id" column by its lower-case name, row by row, without moving the cursor.
    for (int r = 0; r < cds.RecordCount(); ++r)
        out << cds.Value(r, QStringLiteral("id")).toString();
    return out;
}

TEST(ClientDataSet, LoadsAndAppendsPacketsOfTheSameShapeOnly)
{
    TClientDataSet cds;
    // A fresh data set is inactive with no current record.
    EXPECT_FALSE(cds.Active());
    EXPECT_EQ(cds.RecNo(), -1);

    // A data set without fields takes the shape of the first packet appended.
    ASSERT_TRUE(cds.AppendPacket(TDataPacket(goodsFields(), {goods().Rows()[0]})));
    EXPECT_TRUE(cds.Active());
    EXPECT_EQ(cds.RecNo(), 0);
    // Same names in another case are the same shape.
    QVector<TFieldDef_yq> lower = goodsFields();
    for (auto &f : lower)
        f.Name = f.Name.toLower();
    ASSERT_TRUE(cds.AppendPacket(TDataPacket(lower, {goods().Rows()[1], goods().Rows()[2]})));
    EXPECT_EQ(ids(cds), (QStringList{"a1", "b2", "c3"}));
    // Appending leaves the cursor where it was.
    EXPECT_EQ(cds.RecNo(), 0);
    // ToPacket returns the rows exactly as loaded.
    EXPECT_EQ(cds.ToPacket().Rows(), goods().Rows());

    // Each of these differs from the data set in one way: a type, a name, an extra field, or no
    // fields at all.
    QVector<TFieldDef_yq> otherType = goodsFields();
    otherType[2].Type = FT::ftFloat;
    QVector<TFieldDef_yq> otherName = goodsFields();
    otherName[1].Name = "XHGG";
    QVector<TFieldDef_yq> extra = goodsFields();
    extra.append({"BZ", FT::ftString, 400});
    // Refused packets must not announce any inserted rows.
    QSignalSpy inserted(&cds, &TClientDataSet::RowsInserted);
    for (const auto &fields : {otherType, otherName, extra, QVector<TFieldDef_yq>{}}) {
        // A row of nulls sized to its fields, so only the shape decides the outcome.
        QVariantList row(fields.size());
        EXPECT_FALSE(cds.AppendPacket(TDataPacket(fields, {row})));
    }
    EXPECT_EQ(ids(cds), (QStringList{"a1", "b2", "c3"}));
    EXPECT_EQ(cds.FieldCount(), 6);
    EXPECT_EQ(inserted.count(), 0);

    // Loading replaces the rows, unlike AppendPacket.
    cds.LoadFromPacket(TDataPacket(goodsFields(), {goods().Rows()[2]}));
    EXPECT_EQ(ids(cds), QStringList{"c3"});
    // Emptying keeps the fields; Close drops them and makes the data set inactive.
    cds.EmptyDataSet();
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_EQ(cds.FieldCount(), 6);
    EXPECT_EQ(cds.RecNo(), -1);
    cds.Close();
    EXPECT_FALSE(cds.Active());
    EXPECT_EQ(cds.FieldCount(), 0);
}

TEST(ClientDataSet, FindsFieldsWithoutRegardToCase)
{
    TClientDataSet cds;
    cds.LoadFromPacket(TDataPacket({{"DJXSW", FT::ftInteger, 0}}, {{qlonglong(2)}}));
    EXPECT_EQ(cds.FieldIndex(QStringLiteral("djxsw")), 0);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("DjXsW")).AsInteger(), 2);

    // A field that is absent still yields a TField, which tests false and reads as null.
    TField missing = cds.FindField(QStringLiteral("djxs"));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.IsNull());
    ASSERT_TRUE(cds.Edit());
    // Writing to it fails even in edit state.
    EXPECT_FALSE(missing.SetValue(1));
}

// A value given to a field is converted to the field's type, or refused.
struct SetCase
{
    FT type;
    QVariant input;
    bool ok;
    // What Post stores when the setter accepts; a refused value leaves the previous one.
    QVariant stored;
};

TEST(ClientDataSet, SettersConvertToTheFieldTypeOrRefuse)
{
    // Decimal text is trimmed and rounded to four places, half away from zero, so " -0.00005 "
    // becomes -0.0001; a double near 2.675 is stored as exactly 2.675. Commas and exponents are
    // refused. Empty text clears a decimal to null but stays an empty string in a string field.
    // Dates accept single-digit parts but refuse month 13, and booleans take "1" but not "yes".
    const SetCase cases[] = {
        {FT::ftDecimal, "2.675", true, DV("2.675")},
        {FT::ftDecimal, " -0.00005 ", true, DV("-0.0001")},
        {FT::ftDecimal, 3, true, DV("3")},
        {FT::ftDecimal, 2.6750000000000003, true, DV("2.675")},
        {FT::ftDecimal, "2,5", false, {}},
        {FT::ftDecimal, "1e3", false, {}},
        {FT::ftDecimal, "", true, QVariant()}, // empty text clears
        {FT::ftInteger, "12", true, qlonglong(12)},
        {FT::ftInteger, DV("4"), true, qlonglong(4)},
        {FT::ftInteger, "1.5", false, {}},
        {FT::ftString, DV("2.50"), true, QStringLiteral("2.5")},
        {FT::ftString, "", true, QStringLiteral("")},
        {FT::ftDate, "2011-2-7", true, QDate(2011, 2, 7)},
        {FT::ftDate, "2011-13-1", false, {}},
        {FT::ftDateTime, "2011-02-27 09:05:07", true, QDateTime(QDate(2011, 2, 27), QTime(9, 5, 7))},
        {FT::ftBoolean, "1", true, true},
        {FT::ftBoolean, "yes", false, {}},
    };
    for (const SetCase &c : cases) {
        SCOPED_TRACE(c.input.toString().toStdString() + " -> type " + std::to_string(int(c.type)));
        TClientDataSet cds;
        // A string field starts at "x" so the empty-string case shows a change; other types start
        // null.
        const QVariant before = c.type == FT::ftString ? QVariant(QStringLiteral("x")) : QVariant();
        cds.LoadFromPacket(TDataPacket({{"V", c.type, 0}}, {{before}}));
        TField f = cds.FieldByName(QStringLiteral("v"));
        EXPECT_FALSE(f.SetValue(c.input)) << "browse state takes no values";
        ASSERT_TRUE(cds.Edit());
        EXPECT_EQ(f.SetValue(c.input), c.ok);
        ASSERT_TRUE(cds.Post());
        const QVariant got = cds.Value(0, 0);
        // A refused value leaves the old one in place through Post.
        EXPECT_EQ(got, c.ok ? c.stored : before);
        // The type is compared too, so for example an integer must come back as qlonglong, not
        // text.
        EXPECT_EQ(got.metaType(), (c.ok ? c.stored : before).metaType());
    }
}

TEST(ClientDataSet, ReadsLogicalAndNumericFieldsTheWayTheDatabaseStoresThem)
{
    TClientDataSet cds;
    // The same truth is stored three ways, as text "1"/"0", as an integer and as a boolean, and a
    // null row.
    cds.LoadFromPacket(TDataPacket({{"S", FT::ftString, 4}, {"I", FT::ftInteger, 0}, {"B", FT::ftBoolean, 0}},
                                   {{"1", qlonglong(1), true},
                                    {"0", qlonglong(0), false},
                                    {QVariant(), QVariant(), QVariant()}}));
    // Null reads as false in every kind of field.
    const bool expected[] = {true, false, false};
    for (int r = 0; r < 3; ++r) {
        ASSERT_TRUE(cds.MoveTo(r));
        for (const char *name : {"s", "i", "b"})
            EXPECT_EQ(cds.FieldByName(QString::fromLatin1(name)).AsBoolean(), expected[r]) << name << r;
    }

    cds.LoadFromPacket(TDataPacket({{"JE", FT::ftDecimal, 0}}, {{DV("-2.5")}}));
    TField je = cds.FieldByName(QStringLiteral("je"));
    EXPECT_EQ(je.AsDecimal(), D("-2.5"));
    EXPECT_EQ(je.AsInteger(), -3); // half away from zero
    // Text shows the decimal as stored, with no added zeros.
    EXPECT_EQ(je.AsString(), QStringLiteral("-2.5"));
}

TEST(ClientDataSet, SumsAreExactAndSkipWhatIsNoNumber)
{
    TClientDataSet cds;
    cds.LoadFromPacket(goods());
    EXPECT_EQ(cds.Sum(QStringLiteral("dj")), D("4.17")); // 2.675 + 2.5 - 1.005, no binary rounding
    EXPECT_EQ(cds.Sum(QStringLiteral("SL")), D("13"));
    // A text field and a missing field both sum to zero.
    EXPECT_EQ(cds.Sum(QStringLiteral("SPMC")), D("0"));
    EXPECT_EQ(cds.Sum(QStringLiteral("nosuch")), D("0"));
    // The new row's null DJ leaves the total unchanged.
    cds.AppendPacket(TDataPacket(goodsFields(), {{QStringLiteral("d4"), QStringLiteral("Plum"), QVariant(), QVariant(),
                                                  QVariant(), QStringLiteral("1")}}));
    EXPECT_EQ(cds.Sum(QStringLiteral("DJ")), D("4.17"));
}

struct FormatCase
{
    FT type;
    QVariant value;
    const char *format;
    // The text DisplayText must return for this value and format.
    const char *shown;
};

TEST(ClientDataSet, DisplayTextFollowsTheFieldsFormat)
{
    // "0.00" rounds half away from zero, so 2.675 shows 2.68 and -2.675 shows -2.68; "0." keeps no
    // decimals, so 2.5 shows 3. An empty format shows the value as it is, an integer gets the
    // decimals it is asked for, and null shows nothing. Date patterns use mm for months and nn for
    // minutes, and a date-only pattern drops the time.
    const FormatCase cases[] = {
        {FT::ftDecimal, DV("2.675"), "0.00", "2.68"},
        {FT::ftDecimal, DV("-2.675"), "0.00", "-2.68"},
        {FT::ftDecimal, DV("2.5"), "0.", "3"},
        {FT::ftDecimal, DV("2.5"), "0.000", "2.500"},
        {FT::ftDecimal, DV("2.5"), "", "2.5"},
        {FT::ftFloat, 2.675, "0.00", "2.68"},
        {FT::ftInteger, qlonglong(7), "0.00", "7.00"},
        {FT::ftDecimal, QVariant(), "0.00", ""},
        {FT::ftDate, QDate(2011, 2, 7), "yyyy-mm-dd", "2011-02-07"},
        {FT::ftDateTime, QDateTime(QDate(2011, 2, 7), QTime(9, 5, 7)), "yyyy-mm-dd hh:nn:ss", "2011-02-07 09:05:07"},
        {FT::ftDateTime, QDateTime(QDate(2011, 2, 7), QTime(9, 5, 7)), "yyyy-mm-dd", "2011-02-07"},
        {FT::ftString, QStringLiteral("2.675"), "0.00", "2.675"}, // formats do not apply to text
        {FT::ftDecimal, DV("2.675"), "yyyy-mm-dd", "2.675"},      // nor date patterns to numbers
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " on " + c.value.toString().toStdString());
        TClientDataSet cds;
        cds.LoadFromPacket(TDataPacket({{"V", c.type, 0}}, {{c.value}}));
        // The format is set through a lower-case name and must be accepted.
        ASSERT_TRUE(cds.SetDisplayFormat(QStringLiteral("v"), QString::fromLatin1(c.format)));
        EXPECT_EQ(cds.FieldByName(QStringLiteral("V")).DisplayText(), QString::fromUtf8(c.shown));
        // The grid's row and column route must give the same text as the field.
        EXPECT_EQ(cds.DisplayText(0, 0), QString::fromUtf8(c.shown));
    }
}

struct LocateCase
{
    const char *keys;
    QVariantList values;
    TLocateOptions options;
    int row;
};

TEST(ClientDataSet, LocateMatchesCaseAndPrefixesAsAskedAndDecimalsExactly)
{
    // Matches are whole and case-sensitive by default. loPartialKey matches a prefix, so "apple"
    // alone finds row 1; adding loCaseInsensitive lets row 0 match first. Decimal text "2.50"
    // equals the stored 2.5, while the double 2.5001 does not. Keys joined by ';' must all match
    // in one row.
    const LocateCase cases[] = {
        {"spmc", {"apple juice"}, {}, 1},
        {"SPMC", {"APPLE JUICE"}, {}, -1},
        {"SPMC", {"APPLE JUICE"}, loCaseInsensitive, 1},
        {"SPMC", {"apple"}, {}, -1},
        {"SPMC", {"apple"}, loPartialKey, 1},
        {"SPMC", {"apple"}, loPartialKey | loCaseInsensitive, 0},
        {"SPMC", {"Apple 红"}, loPartialKey, 0},
        {"DJ", {"2.50"}, {}, 1},
        {"DJ", {DV("-1.005")}, {}, 2},
        {"DJ", {2.5001}, {}, -1},
        {"SL", {"0"}, {}, 2},
        {"SFQY;DJ", {"1", DV("-1.005")}, {}, 2},
        {"SFQY;DJ", {"0", DV("-1.005")}, {}, -1},
        {"SFQY;DJ", {"1"}, {}, -1}, // one value per key field
        {"RQ", {QDate(2011, 2, 27)}, {}, 0},
        {"NOPE", {"x"}, {}, -1},
    };
    for (const LocateCase &c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " = " + c.values.value(0).toString().toStdString());
        TClientDataSet cds;
        cds.LoadFromPacket(goods());
        // The cursor starts on the last row, so a failed Locate must leave it on row 2.
        cds.Last();
        // FindRow gives the row index, or -1 when none matches; Locate answers whether it found
        // one.
        EXPECT_EQ(cds.FindRow(QString::fromLatin1(c.keys), c.values, c.options), c.row);
        EXPECT_EQ(cds.Locate(QString::fromLatin1(c.keys), c.values, c.options), c.row >= 0);
        EXPECT_EQ(cds.RecNo(), c.row >= 0 ? c.row : 2) << "a failed locate leaves the cursor";
    }
}

TEST(ClientDataSet, CursorStopsAtTheEnds)
{
    TClientDataSet cds;
    cds.LoadFromPacket(goods());
    QStringList seen;
    // Next on the last row sets Eof but keeps the cursor there, so RecNo ends at 2, not 3.
    for (cds.First(); !cds.Eof(); cds.Next())
        seen << cds.FieldByName(QStringLiteral("id")).AsString();
    EXPECT_EQ(seen, (QStringList{"a1", "b2", "c3"}));
    EXPECT_EQ(cds.RecNo(), 2);

    seen.clear();
    for (cds.Last(); !cds.Bof(); cds.Prior())
        seen << cds.FieldByName(QStringLiteral("id")).AsString();
    EXPECT_EQ(seen, (QStringList{"c3", "b2", "a1"}));
    EXPECT_EQ(cds.RecNo(), 0);
    // A move out of range is refused and the cursor stays put.
    EXPECT_FALSE(cds.MoveTo(3));
    EXPECT_EQ(cds.RecNo(), 0);

    cds.EmptyDataSet();
    cds.First();
    // An empty data set is at both ends at once, with no record to edit or delete.
    EXPECT_TRUE(cds.Bof());
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.RecNo(), -1);
    EXPECT_FALSE(cds.Edit());
    EXPECT_FALSE(cds.Delete());
}

TEST(ClientDataSet, EditsGoThroughTheBufferUntilPosted)
{
    TClientDataSet cds;
    cds.LoadFromPacket(goods());
    // The TField is taken once and keeps reading the current record as the cursor and buffer
    // change.
    TField name = cds.FieldByName(QStringLiteral("spmc"));

    ASSERT_TRUE(cds.MoveTo(1));
    ASSERT_TRUE(cds.Edit());
    EXPECT_EQ(cds.State(), TDataSetState::dsEdit);
    ASSERT_TRUE(name.SetAsString(QStringLiteral("橙汁")));
    EXPECT_EQ(name.AsString(), QStringLiteral("橙汁"));
    // Value reads the stored rows, which the buffer has not reached yet.
    EXPECT_EQ(cds.Value(1, 1), QStringLiteral("apple juice")) << "rows change only on Post";
    // Cancel drops the buffer and returns to browse state, so the field shows the stored value
    // again.
    cds.Cancel();
    EXPECT_EQ(cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(name.AsString(), QStringLiteral("apple juice"));

    ASSERT_TRUE(cds.Edit());
    ASSERT_TRUE(name.SetAsString(QStringLiteral("橙汁")));
    cds.Next(); // moving on posts, as a grid does when the user leaves the row
    EXPECT_EQ(cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(cds.Value(1, 1), QStringLiteral("橙汁"));

    // A refreshed row arrives with its own field order, case and extra fields.
    const TDataPacket refresh({{"bz", FT::ftString, 0}, {"dj", FT::ftDecimal, 0}, {"id", FT::ftString, 0}},
                              {{"x", DV("9.9"), "d4"}});
    ASSERT_TRUE(cds.Append());
    ASSERT_TRUE(cds.AssignFieldsFrom(refresh, 0));
    ASSERT_TRUE(cds.Post());
    EXPECT_EQ(ids(cds), (QStringList{"a1", "b2", "c3", "d4"}));
    // The appended row becomes the current one, at the end.
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("DJ")).AsDecimal(), D("9.9"));
    EXPECT_TRUE(cds.FieldByName(QStringLiteral("SPMC")).IsNull());

    ASSERT_TRUE(cds.MoveTo(1));
    // Insert places the new row before the current one, so e5 lands at row 1.
    ASSERT_TRUE(cds.Insert());
    ASSERT_TRUE(cds.FieldByName(QStringLiteral("id")).SetAsString(QStringLiteral("e5")));
    ASSERT_TRUE(cds.Post());
    EXPECT_EQ(ids(cds), (QStringList{"a1", "e5", "b2", "c3", "d4"}));
    EXPECT_EQ(cds.RecNo(), 1);
    EXPECT_FALSE(cds.Post()) << "nothing to post";

    ASSERT_TRUE(cds.Append());
    // The appended, unposted record is dropped, so the count stays at 5.
    EXPECT_TRUE(cds.Delete()) << "deleting a new record drops it";
    EXPECT_EQ(cds.RecordCount(), 5);

    // The cursor is on e5; after it goes, the next row moves up and RecNo stays 1.
    ASSERT_TRUE(cds.Delete());
    EXPECT_EQ(ids(cds), (QStringList{"a1", "b2", "c3", "d4"}));
    EXPECT_EQ(cds.RecNo(), 1);
    cds.Last();
    ASSERT_TRUE(cds.Delete());
    EXPECT_EQ(cds.RecNo(), 2) << "deleting the last row falls back to the new last";
    EXPECT_TRUE(cds.Eof());
    // Delete keeps succeeding until the last row is gone, leaving no current record.
    while (!cds.IsEmpty())
        ASSERT_TRUE(cds.Delete());
    EXPECT_EQ(cds.RecNo(), -1);
}

TEST(ClientDataSet, RowChangesKeepTheCursorOnItsRecord)
{
    TClientDataSet cds;
    cds.LoadFromPacket(goods());
    ASSERT_TRUE(cds.MoveTo(1));
    // Inserting above the cursor shifts it, so it stays on b2.
    ASSERT_TRUE(cds.InsertRows(0, TDataPacket(goodsFields(), {goodsRow("z0", "Z", "1", 1, "1")})));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("id")).AsString(), QStringLiteral("b2"));
    ASSERT_TRUE(cds.RemoveRow(0));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("id")).AsString(), QStringLiteral("b2"));
    // A packet of another shape cannot be inserted.
    EXPECT_FALSE(cds.InsertRows(0, TDataPacket({{"ID", FT::ftString, 0}}, {{"x"}})));
    // Three rows remain, so index 3 is past the end.
    EXPECT_FALSE(cds.RemoveRow(3));

    EXPECT_FALSE(cds.ReplaceRow(1, {"b2"})) << "one value per field";
    // Each value must convert to its field's type, so text that is no number refuses the whole
    // row.
    EXPECT_FALSE(cds.ReplaceRow(1, {"b2", "B", "not a number", 1, QDate(), "1"}));
    // "3.10" is converted to the decimal 3.1, and a null date is taken.
    ASSERT_TRUE(cds.ReplaceRow(1, {"b2", "B", "3.10", 1, QVariant(), "1"}));
    EXPECT_EQ(cds.Value(1, QStringLiteral("dj")), DV("3.1"));
}

// Collects what QAbstractItemModelTester reports, so a broken model rule fails the test.
class ModelRules
{
public:
    // The previous handler is saved so the destructor can put it back.
    ModelRules() { fPrevious = qInstallMessageHandler(&ModelRules::handler); }
    ~ModelRules() { qInstallMessageHandler(fPrevious); }
    static QStringList &complaints()
    {
        // One list for the whole program, so each test clears it before use.
        static QStringList list;
        return list;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // Warnings and worse are kept; debug and info messages are dropped.
        if (type != QtDebugMsg && type != QtInfoMsg)
            complaints() << text;
    }
    QtMessageHandler fPrevious;
};

TEST(CdsTableModel, FollowsTheDataSetAndShowsFormattedValues)
{
    ModelRules rules;
    ModelRules::complaints().clear();
    TClientDataSet cds;
    TCdsTableModel model(&cds);
    // In Warning mode the tester reports broken rules as warnings, which the handler above
    // collects.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // Columns are named fields in any case; nosuchfield has no field and shows as an empty column.
    model.SetColumns({"spmc", "DJ", "nosuchfield", "sfqy"});
    model.SetHeader(0, QStringLiteral("商品名称"));
    // Column 3 shows sfqy as a check box, where "1" is checked.
    model.SetCheckColumn(3, true);
    EXPECT_EQ(model.rowCount(), 0);

    cds.LoadFromPacket(goods());
    // The format is set after the model exists and still shows in it.
    cds.SetDisplayFormat(QStringLiteral("dj"), QStringLiteral("0.00"));
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    const auto at = [&](int r, int c, int role = Qt::DisplayRole) { return model.data(model.index(r, c), role); };
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("商品名称"));
    // A column without its own header shows the name it was given.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DJ"));
    EXPECT_EQ(at(0, 0).toString(), QStringLiteral("Apple 红富士"));
    EXPECT_EQ(at(0, 1).toString(), QStringLiteral("2.68"));
    // The edit role gives the stored decimal, the display role the formatted text.
    EXPECT_EQ(at(0, 1, Qt::EditRole), DV("2.675"));
    // Numbers align right and text left unless a column is given its own alignment.
    EXPECT_EQ(at(0, 1, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(at(0, 0, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_FALSE(at(0, 2).isValid()) << "a missing field is an empty column";
    EXPECT_EQ(at(0, 3, Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(at(1, 3, Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_FALSE(at(0, 3).isValid()) << "a check column shows no text";
    model.SetAlignment(1, Qt::AlignCenter);
    EXPECT_EQ(at(0, 1, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);

    // Check boxes write "1"/"0" only when the grid may edit.
    const QModelIndex check = model.index(1, 3);
    // The check box is not user-checkable until SetEditable(true).
    EXPECT_FALSE(model.flags(check).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.setData(check, Qt::Checked, Qt::CheckStateRole));
    model.SetEditable(true);
    EXPECT_TRUE(model.flags(check).testFlag(Qt::ItemIsUserCheckable));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Checking writes "1" into the row and emits one dataChanged.
    ASSERT_TRUE(model.setData(check, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(cds.Value(1, QStringLiteral("sfqy")), QStringLiteral("1"));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(model.setData(check, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(cds.Value(1, QStringLiteral("sfqy")), QStringLiteral("0"));

    // Broadcast reactions: rows added, replaced and removed in place.
    cds.Last();
    ASSERT_TRUE(cds.Append());
    ASSERT_TRUE(cds.FieldByName(QStringLiteral("spmc")).SetAsString(QStringLiteral("Plum")));
    ASSERT_TRUE(cds.FieldByName(QStringLiteral("sfqy")).SetAsString(QStringLiteral("1")));
    ASSERT_TRUE(cds.Post());
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(at(3, 0).toString(), QStringLiteral("Plum"));
    EXPECT_EQ(at(3, 3, Qt::CheckStateRole), QVariant(Qt::Checked));

    ASSERT_TRUE(cds.InsertRows(0, TDataPacket(goodsFields(), {goodsRow("z0", "Zero", "0.005", 1, "0")})));
    ASSERT_EQ(model.rowCount(), 5);
    // 0.005 is shown through "0.00", rounded half away from zero to 0.01.
    EXPECT_EQ(at(0, 1).toString(), QStringLiteral("0.01"));
    changed.clear();
    ASSERT_TRUE(cds.ReplaceRow(0, goodsRow("z0", "Zero", "7", 1, "1")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(at(0, 1).toString(), QStringLiteral("7.00"));
    // Rows are then z0, a1, b2, c3, Plum; removing row 2 drops b2, and appending the three
    // products again gives seven rows with a1 at 1 and c3 at 2.
    ASSERT_TRUE(cds.RemoveRow(2));
    ASSERT_TRUE(cds.AppendPacket(goods()));
    ASSERT_EQ(model.rowCount(), 7);
    EXPECT_EQ(at(1, 0).toString(), QStringLiteral("Apple 红富士"));
    EXPECT_EQ(at(2, 0).toString(), QStringLiteral("Pear"));

    // A reload with another shape keeps the columns and finds the fields again.
    cds.LoadFromPacket(TDataPacket({{"SFQY", FT::ftString, 4}, {"SPMC", FT::ftString, 0}}, {{"0", "X"}}));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(at(0, 0).toString(), QStringLiteral("X"));
    EXPECT_FALSE(at(0, 1).isValid());
    EXPECT_EQ(at(0, 3, Qt::CheckStateRole), QVariant(Qt::Unchecked));
    cds.EmptyDataSet();
    EXPECT_EQ(model.rowCount(), 0);

    // Any broken model rule the tester reported fails the test here.
    EXPECT_TRUE(ModelRules::complaints().isEmpty()) << ModelRules::complaints().join('\n').toStdString();
}

} // namespace
