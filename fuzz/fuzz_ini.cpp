// The settings reader: any bytes read without harm, a value set reads back after a save, and the
// values a save did not touch read the same afterwards.
#include "FuzzSupport.h"

#include "common/IniFile.h"

#include <QList>

#include <tuple>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString file = fuzzScratchFile("settings.ini");
    writeScratch(file, data, size);

    IniFile ini(file);
    const QString fuzzSection = QStringLiteral("FuzzSection");
    // Names as the file spells them (lower-casing would turn a lone surrogate into U+FFFD).
    QList<std::tuple<QString, QString, QString>> before;
    for (const QString &section : ini.sections()) {
        if (section.compare(fuzzSection, Qt::CaseInsensitive) == 0)
            continue;
        for (const QString &key : ini.keys(section))
            before.append({section, key, ini.value(section, key)});
    }

    const QString written = QStringLiteral("值 = 1;2");
    ini.setValue(fuzzSection, QStringLiteral("Key"), written);
    FUZZ_CHECK(ini.value(fuzzSection, QStringLiteral("key")) == written);
    FUZZ_CHECK(ini.save());

    const IniFile again(file);
    FUZZ_CHECK(again.value(fuzzSection, QStringLiteral("KEY")) == written);
    for (const auto &[section, key, value] : before) {
        if (again.value(section, key) != value)
            std::fprintf(stderr, "[%s] %s: \"%s\" became \"%s\"\n", qPrintable(section), qPrintable(key),
                         qPrintable(value), qPrintable(again.value(section, key)));
        FUZZ_CHECK(again.value(section, key) == value);
    }
    return 0;
}
