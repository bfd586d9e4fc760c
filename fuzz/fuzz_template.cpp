// The template reader: any bytes are read or refused with a reason, never a crash; a template it
// reads writes out to a file that reads back and writes out the same again.
#include "FuzzSupport.h"

#include "reportengine/Template.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    rpt::Template t;
    QString reason;
    if (!rpt::readTemplate(bytes, t, &reason)) {
        FUZZ_CHECK(!reason.isEmpty());
        return 0;
    }
    const QByteArray written = rpt::writeTemplate(t);
    rpt::Template again;
    FUZZ_CHECK(rpt::readTemplate(written, again, &reason));
    FUZZ_CHECK(rpt::writeTemplate(again) == written);
    return 0;
}
