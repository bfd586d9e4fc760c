// Renders the program's SVG picture into the PNG files of the window icon, at build time:
// reading the SVG at run time would load Qt SVG at every start.
//
//   shd_make_window_icons PICTURE.svg OUTPUT_FOLDER SIZE...

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s PICTURE.svg OUTPUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const QIcon picture(args[1]);
    QDir().mkpath(args[2]);
    for (int i = 3; i < args.size(); ++i) {
        const int size = args[i].toInt();
        const QString out = QStringLiteral("%1/songhuodan-%2.png").arg(args[2]).arg(size);
        const QPixmap pixmap = picture.pixmap(size, size);
        if (pixmap.width() != size || !pixmap.save(out)) {
            std::fprintf(stderr, "cannot render %s at %d pixels into %s\n", qPrintable(args[1]), size, qPrintable(out));
            return 1;
        }
    }
    return 0;
}
