/*
 * Configures a QTextBrowser so that a link click is only re-emitted as linkTapped. It swallows the
 * copy, select-all, cut and paste shortcuts and the context menu event.
 */
#include "app/onboarding/LinkTextView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace lumetta::app {

LinkTextView::LinkTextView(QWidget* parent)
    : QTextBrowser(parent)
{
    setReadOnly(true);
    // With openLinks off, a click emits anchorClicked without navigating the document to the link.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(
        Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, &LinkTextView::linkTapped);
}

void LinkTextView::keyPressEvent(QKeyEvent* event)
{
    for (QKeySequence::StandardKey refused :
        { QKeySequence::Copy, QKeySequence::SelectAll, QKeySequence::Cut, QKeySequence::Paste }) {
        if (event->matches(refused)) {
            // The event is accepted and not passed to the base class, so the shortcut has no
            // effect.
            event->accept();
            return;
        }
    }
    QTextBrowser::keyPressEvent(event);
}

void LinkTextView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept(); // no menu, and no parent's menu either
}

} // namespace lumetta::app
