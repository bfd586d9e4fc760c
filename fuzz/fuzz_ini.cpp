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
    const bool utf16 = size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
    const QString fuzzSection = QStringLiteral("FuzzSection");
    // Names as the file spells them (lower-casing would turn a lone surrogate into U+FFFD).
    QList<std::tuple<QString, QString, QString>> before;
    for (const QString &section : ini.sections()) {
        if (section.compare(fuzzSection, Qt::CaseInsensitive) == 0)
            continue;
        for (const QString &key : ini.keys(section)) {
            const QString value = ini.value(section, key);
            // A UTF-16 file's lone surrogates cannot be written in UTF-8: such names and values
            // come back with U+FFFD in their place, by design.
            if (utf16 && !(section + key + value).isValidUtf16())
                continue;
            before.append({section, key, value});
        }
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
