/*
 * Covers a text format of comma-separated records, from writing values to reading them back as
 * fields. The writer quotes strings and leaves numbers bare; the reader hands out strings only,
 * and leadingNumber turns one into a number where needed. A reader keeps its position between
 * calls, so fields are taken in sequence regardless of line ends. Reading past the end returns 62
 * and leaves the targets it could not fill unchanged.
 */
#include "formats/RecordFile.h"
#include "core/Cp932.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <locale>

using namespace parlevo;

namespace {

// A fresh writer for each call, because WriteRecord appends to the text already held.
QString line(const QList<RecordValue>& values) {
    RecordWriter w;
    w.WriteRecord(values);
    return w.text();
}

TEST(RecordWriter, LinesOfStringsAndNumbers) {
    EXPECT_EQ(line({QStringLiteral("2.0"), 1.0, QString()}), "\"2.0\",1,\"\"\r\n");
    EXPECT_EQ(line({QString(), QString(), QString(), QString(), QString()}), "\"\",\"\",\"\",\"\",\"\"\r\n");
    // A record without values is still a line, which the reader would take as one empty field.
    EXPECT_EQ(line({}), "\r\n");
    RecordWriter w;
    w.WriteRecord({QStringLiteral("a")});
    w.WriteRecord({QStringLiteral("b"), -1.0});
    EXPECT_EQ(w.text(), "\"a\"\r\n\"b\",-1\r\n");
}

// Numbers are written out in full, without an exponent: 1e-5 becomes 0.00001. Negative zero loses
// its sign, and NaN and infinity become 0, so a field remains something leadingNumber can read.
TEST(RecordWriter, NumbersAreBareWithAPeriod) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {9.75, "9.75"},
        {9, "9"},
        {-1, "-1"},
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {10.5, "10.5"},
        {0.1, "0.1"},
        {1e20, "100000000000000000000"},
        {-2.25, "-2.25"},
        {1234567.125, "1234567.125"},
        {1e-5, "0.00001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity()), "0");
}

TEST(RecordWriter, PeriodWhateverTheRegionalSettings) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the facet and deletes it with its last reference, so there is no delete
    // here. Both the C++ and the Qt default are changed, as number formatting could follow either.
    const std::locale oldStd = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const QLocale oldQt;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(line({9.75}), "9.75\r\n");
    EXPECT_EQ(leadingNumber(QStringLiteral("9.75")), 9.75);
    // The defaults are shared by the whole process. The checks above are EXPECTs, which continue
    // after a failure, so these two lines are reached and later tests see the old settings.
    QLocale::setDefault(oldQt);
    std::locale::global(oldStd);
}

// The longest number at the start counts and the rest is ignored, so 9.75pt gives 9.75. An
// exponent is not part of it: 1e3 gives 1. Leading blanks are skipped, but a blank after the sign,
// a second sign or a full-width digit gives 0.
TEST(RecordReader, LeadingNumber) {
    struct Case {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"2", 2},  {u"2.7", 2.7}, {u"-1", -1},  {u"+3", 3},  {u"  4", 4},       {u"abc", 0},
        {u"", 0},   {u"5x", 5},    {u".5", 0.5}, {u"5.", 5},  {u"-", 0},         {u"1e3", 1},
        {u"１", 0}, {u".", 0},     {u"--1", 0},  {u"- 1", 0}, {u"9.75pt", 9.75}, {u"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leadingNumber(QString::fromUtf16(c.text)), c.value)
            << QString::fromUtf16(c.text).toStdString();
    // 400 nines exceed the range of a double and give infinity, not an error. The value below is
    // too small for a double and becomes 0.
    EXPECT_EQ(leadingNumber(QString(400, QLatin1Char('9'))), HUGE_VAL);
    EXPECT_EQ(leadingNumber(QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1")),
              0.0);
}

struct ReadCase {
    const char* name;
    QString input;
    int targets;
    // Shorter than targets when the data ends early; result is then 62 and the fields found before
    // the end still count.
    QStringList expected; // fields given, in order
    int result;
};

// GoogleTest finds this by its name and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordReaderCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RecordReaderCases, Fields) {
    const ReadCase& c = GetParam();
    RecordReader r(c.input);
    // The list gets its full size before pointers to its elements are taken; adding to it
    // afterwards could move the strings and leave the pointers dangling.
    QList<QString> values(c.targets, QStringLiteral("old"));
    QList<QString*> targets;
    for (QString& v : values)
        targets << &v;
    EXPECT_EQ(r.ReadFields(targets), c.result);
    QStringList expected = c.expected;
    while (expected.size() < c.targets)
        expected << QStringLiteral("old"); // targets without a field keep their values
    EXPECT_EQ(QStringList(values), expected);
    EXPECT_EQ(r.fieldsRead(), c.expected.size());
}

// A quote closes a field when a comma or line end follows, so "%Y"%M" gives %Y"%M. If no such
// quote is on the line, the first one closes and the characters up to the comma are dropped:
// "a"x,"b"y gives a and b. A comma before a line end is followed by an empty field, but a comma at
// the very end of the data is not. An unterminated string runs to the end, line breaks included.
const ReadCase kReadCases[] = {
    {"across lines", "\"a\",\"b\"\r\n\"c\"\r\n", 3, {"a", "b", "c"}, 0},
    {"early end keeps earlier targets", "\"a\",\"b\"\r\n", 4, {"a", "b"}, 62},
    {"empty quoted and unquoted", "\"\",\r\n", 2, {"", ""}, 0},
    {"unquoted fields", "2.0,sample.dat,0\r\n", 3, {"2.0", "sample.dat", "0"}, 0},
    {"lone LF ends lines", "\"a\"\n\"b\"\nc\nd", 4, {"a", "b", "c", "d"}, 0},
    {"lone CR ends lines", "a\rb\r\"c\"\r", 3, {"a", "b", "c"}, 0},
    {"blanks around fields", "  \"a\" , b  ,\t\"c\"\t\r\n", 3, {"a", "b", "c"}, 0},
    {"blanks inside quotes kept", "\" a \"", 1, {" a "}, 0},
    {"line break inside quotes", "\"a\r\nb\",\"c\"", 2, {"a\r\nb", "c"}, 0},
    {"characters after the closing quote", "\"ab\"cd\r\n\"e\"", 2, {"ab", "e"}, 0},
    {"a quote inside a string", "\"%Y\"%M\"\r\n", 1, {"%Y\"%M"}, 0},
    {"junk after every closing quote", "\"a\"x,\"b\"y,\"c\"z\r\n\"d\"", 4, {"a", "b", "c", "d"}, 0},
    {"a later closing quote on the line wins", "\"a\"x,\"b\"\r\n", 1, {"a\"x,\"b"}, 0},
    {"unterminated quote", "\"abc,d\r\n", 2, {"abc,d\r\n"}, 62},
    {"blank line is an empty field", "\"a\"\r\n\r\n\"b\"", 3, {"a", "", "b"}, 0},
    {"quote inside an unquoted field", "a\"b,c", 2, {"a\"b", "c"}, 0},
    {"comma at the end of the data", "a,", 2, {"a"}, 62},
    {"blanks only", "   \t ", 1, {}, 62},
    {"nothing", "", 1, {}, 62},
    {"CR LF then LF", "a\r\n\nb", 3, {"a", "", "b"}, 0},
    {"Japanese", "\"大翔\",\"陽菜\"", 2, {"大翔", "陽菜"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecordReaderCases, ::testing::ValuesIn(kReadCases));

TEST(RecordReader, FieldsOfOneLineByManyStatements) {
    RecordReader r(QStringLiteral("\"a\",\"b\",\"c\"\r\n\"d\""));
    QString x, y;
    EXPECT_EQ(r.ReadFields({&x}), 0);
    EXPECT_EQ(x, "a");
    // Two targets take b and c from the middle of the first line; the next call crosses to d on
    // the second. A call does not discard the rest of its line.
    EXPECT_EQ(r.ReadFields({&x, &y}), 0);
    EXPECT_EQ(x + y, "bc");
    EXPECT_EQ(r.ReadFields({&x}), 0);
    EXPECT_EQ(x, "d");
}

TEST(RecordReader, EveryStatementAfterTheEndFails) {
    RecordReader r(QStringLiteral("\"a\""));
    QString x = QStringLiteral("x"), y = QStringLiteral("y");
    EXPECT_EQ(r.ReadFields({&x, &y}), 62);
    EXPECT_EQ(x, "a");
    EXPECT_EQ(y, "y");
    x = QStringLiteral("x");
    EXPECT_EQ(r.ReadFields({&x}), 62);
    // Once the end is reached even a call with no targets fails, so success cannot be assumed from
    // an empty list.
    EXPECT_EQ(r.ReadFields({}), 62);
    EXPECT_EQ(x, "x");
    EXPECT_EQ(r.fieldsRead(), 1);
}

TEST(RecordReader, JapaneseWrittenAndReadBackThroughCp932) {
    const QString a = QStringLiteral("【チャット %T ルーム - %Y/%M/%D(%W)】");
    const QString b = QStringLiteral("──────────①髙");
    RecordWriter w;
    w.WriteRecord({a, 9.75, b});
    // The text goes through the file encoding both ways, as it would on disk. Characters outside
    // the basic set, such as ① and 髙, have to survive it, and the number comes back as the string
    // 9.75.
    RecordReader r(fromCp932(toCp932(w.text())));
    QString x, y, z;
    EXPECT_EQ(r.ReadFields({&x, &y, &z}), 0);
    EXPECT_EQ(x, a);
    EXPECT_EQ(leadingNumber(y), 9.75);
    EXPECT_EQ(z, b);
}

} // namespace
