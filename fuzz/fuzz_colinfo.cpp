// The column-file reader: whatever the file holds, the column set comes out consistent, and what
// it writes reads back as the same set.
#include "FuzzSupport.h"

#include "columns/ColInfo.h"
#include "columns/DefaultColInfos.h"

namespace {

void checkConsistent(const TCols_yq &cols)
{
    FUZZ_CHECK(cols.SortFields.size() == cols.SortValues.size());
    FUZZ_CHECK(cols.SuoDinLieSu() >= 0 && cols.SuoDinLieSu() <= cols.ColCount());
    FUZZ_CHECK(cols.IndexOfDbZdm(cols.SortField) >= 0);
    for (const QString &f : cols.SortFields)
        FUZZ_CHECK(cols.IndexOfDbZdm(f) >= 0);
    for (const QString &v : cols.SortValues)
        FUZZ_CHECK(v.compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0
                   || v.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0);
}

bool sameSet(const TCols_yq &a, const TCols_yq &b)
{
    return a.ColInfos == b.ColInfos && a.SortFields == b.SortFields && a.SortValues == b.SortValues
           && a.SortField == b.SortField && a.SortValue == b.SortValue && a.SortType == b.SortType
           && a.SuoDinLieSu() == b.SuoDinLieSu();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString in = fuzzScratchFile("columns.ini");
    static const QString out = fuzzScratchFile("columns-saved.ini");
    writeScratch(in, data, size);

    // The note lines' set: it has columns of every mode (must show, hidden, filled in, read-only).
    TCols_yq cols;
    SonHuoDanCbzdSetPro(cols);
    cols.SetFromFile(in);
    checkConsistent(cols);

    FUZZ_CHECK(cols.SaveToFile(out));
    TCols_yq again;
    SonHuoDanCbzdSetPro(again);
    again.SetFromFile(out);
    FUZZ_CHECK(sameSet(cols, again));
    return 0;
}
