// lumetta-sheet-gallery: the bottom sheet's gallery page in a phone-sized window.
//   lumetta-sheet-gallery                      interactive
//   lumetta-sheet-gallery --screenshot F.png [--sheet two-heights|navigation|refusing]
//                                              presents that sheet, saves the window, exits
#include "bottomsheet/gallery/SheetGalleryController.h"
#include "platform/ui/QtMainQueue.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumetta-sheet-gallery"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Present the two-height sheet, save the window to <file> and exit."),
        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption sheet(QStringLiteral("sheet"),
        QStringLiteral("The sheet to show for --screenshot: two-heights (default), navigation or refusing."),
        QStringLiteral("kind"), QStringLiteral("two-heights"));
    parser.addOption(sheet);
    parser.process(app);

    // The main queue is installed before any window exists and stays installed until main returns.
    lumetta::QtMainQueue mainQueue;
    lumetta::MainQueue::Installation installation(mainQueue);

    lumetta::Window window;
    window.setWindowTitle(QStringLiteral("Bottom sheet gallery"));
    // A phone-sized window, 390 by 844, with top and bottom safe-area insets of 47 and 34.
    window.resize(390, 844);
    window.setSafeAreaInsets(QMargins(0, 47, 0, 34));
    auto gallery = std::make_unique<lumetta::SheetGalleryController>();
    // A raw pointer is kept before ownership moves into the window; it stays valid as long as the
    // window lives, which covers both timers.
    lumetta::SheetGalleryController* page = gallery.get();
    window.setRootViewController(std::move(gallery));
    window.makeKeyAndVisible();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        const QString kind = parser.value(sheet);
        // The sheet is presented 100 ms after start, once the window is shown. Any unrecognised
        // kind falls back to two heights.
        QTimer::singleShot(100, &window, [page, kind] {
            if (kind == QLatin1String("navigation"))
                page->presentNavigation();
            else if (kind == QLatin1String("refusing"))
                page->presentRefusing();
            else
                page->presentTwoHeights();
        });
        // The grab happens at 1500 ms, leaving time for the presentation to settle. The exit
        // status is 1 if the image could not be saved.
        QTimer::singleShot(1500, &window, [&window, file] {
            const bool saved = window.grab().save(file);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
