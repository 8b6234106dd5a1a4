#pragma once

#include <QTextBrowser>
#include <QUrl>

namespace lumetta::app {

// A read-only, selectable text with links, whose owner decides what a link does: a tap on a
// link is reported by linkTapped() and nothing else happens — the view never follows it and
// never hands it to the system browser. It offers no edit menu and refuses the edit shortcuts
// (copy, select all, cut, paste). Main thread only.
class LinkTextView : public QTextBrowser {
    Q_OBJECT
public:
    explicit LinkTextView(QWidget* parent = nullptr);

Q_SIGNALS:
    void linkTapped(const QUrl& url);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace lumetta::app
