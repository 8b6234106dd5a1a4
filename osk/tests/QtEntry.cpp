// A Qt 6 program with one line edit, for the end-to-end tests: Qt 6.4 on Wayland speaks no
// text-input v3, so only the virtual keyboard's keys reach it. The text goes to the file named by
// the first argument on every change (replaced whole).
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: osk_qt_entry OUT\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    auto write = [out](const QString& text) {
        QFile file(out + ".new");
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text.toUtf8());
            file.close();
            QFile::remove(out);
            file.rename(out);
        }
    };
    QLineEdit edit;
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, write);
    write({});
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    return app.exec();
}
