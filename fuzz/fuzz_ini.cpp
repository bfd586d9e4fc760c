// The settings reader: any bytes read without harm, a value set reads back after a save, and the
// values a save did not touch read the same afterwards.
#include "FuzzSupport.h"

#include "common/IniFile.h"

#include <QHash>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString file = fuzzScratchFile("settings.ini");
    writeScratch(file, data, size);

    IniFile ini(file);
    const QString fuzzSection = QStringLiteral("FuzzSection");
    QHash<QString, QString> before;
    for (const QString &section : ini.sections()) {
        if (section.compare(fuzzSection, Qt::CaseInsensitive) == 0)
            continue;
        for (const QString &key : ini.keys(section))
            before.insert(section.toLower() + u'\n' + key.toLower(), ini.value(section, key));
    }

    const QString value = QStringLiteral("值 = 1;2");
    ini.setValue(fuzzSection, QStringLiteral("Key"), value);
    FUZZ_CHECK(ini.value(fuzzSection, QStringLiteral("key")) == value);
    FUZZ_CHECK(ini.save());

    const IniFile again(file);
    FUZZ_CHECK(again.value(fuzzSection, QStringLiteral("KEY")) == value);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString section = it.key().section(u'\n', 0, 0);
        const QString key = it.key().section(u'\n', 1);
        FUZZ_CHECK(again.value(section, key) == it.value());
    }
    return 0;
}
