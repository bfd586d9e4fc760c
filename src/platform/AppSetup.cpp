/*
 * Prepares the application before any window opens. It sets the Chinese locale and Qt
 * translations, picks a CJK font when one is installed, builds the window icon from prebuilt PNGs,
 * and finally installs the Qt UI host.
 */
#include "platform/AppSetup.h"

#include "data/YqClasses.h"
#include "platform/QtUiHost.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

bool SetUpApplication(QApplication &app, QString *reason)
{
    app.setApplicationName(kAppName);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    bool ok = true;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // A translation that fails to load is deleted and marks the result false, but setup continues;
    // the reason names the last file that failed.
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
    // The first installed family in this list wins, at 10 points; if none is installed, Qt's
    // default font stays.
    for (const char *family : {"WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Sans SC"}) {
        if (families.contains(QString::fromLatin1(family))) {
            QFont font(QString::fromLatin1(family));
            font.setPointSize(10);
            QApplication::setFont(font);
            break;
        }
    }

    // The picture rendered at build time: reading its SVG would load Qt SVG at every start. Read
    // as PNG, never guessed: guessing loads every picture format's plugin.
    QIcon icon;
    // The icon gets one pixmap for each size listed in SHD_ICON_SIZES, each read from the resource
    // file named by that size.
    for (int size : {SHD_ICON_SIZES}) {
        QImageReader reader(QStringLiteral(":/icons/songhuodan-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    app.setWindowIcon(icon);
    InstallQtUiHost();
    return ok;
}
