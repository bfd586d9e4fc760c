#include "platform/AppSetup.h"

#include "data/YqClasses.h"
#include "platform/QtUiHost.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool SetUpApplication(QApplication &app, QString *reason)
{
    app.setApplicationName(kAppName);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    bool ok = true;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_zh_CN"}) {
        auto *tr = new QTranslator(&app);
        if (tr->load(QString::fromLatin1(name), dir)) {
            QApplication::installTranslator(tr);
        } else {
            delete tr;
            ok = false;
            if (reason)
                *reason = QStringLiteral("找不到中文界面翻译：%1/%2.qm").arg(dir, QString::fromLatin1(name));
        }
    }

    const QStringList families = QFontDatabase::families();
    for (const char *family : {"WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Sans SC"}) {
        if (families.contains(QString::fromLatin1(family))) {
            QFont font(QString::fromLatin1(family));
            font.setPointSize(10);
            QApplication::setFont(font);
            break;
        }
    }

    app.setWindowIcon(QIcon(QStringLiteral(":/songhuodan.svg")));
    InstallQtUiHost();
    return ok;
}
