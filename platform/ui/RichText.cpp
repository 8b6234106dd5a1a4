/*
 * Turns markup into the words a reader sees by loading it into a QTextDocument and walking its
 * blocks and fragments, and uses that to give rich-text labels a matching accessible name.
 * plainTextOf first decides whether a label's text is markup at all; markdown is converted to HTML
 * before extraction.
 */
#include "platform/ui/RichText.h"

#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace lumetta {

QString plainTextOfHtml(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Blocks are joined, not terminated: two paragraphs "a" and "b" give "a\nb".
        if (block != document.begin())
            text += QLatin1Char('\n');
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (!part.isValid())
                continue;
            const QTextCharFormat format = part.charFormat();
            if (format.isImageFormat()) {
                // One object replacement character per image; each reads as its alt text.
                const QString alt = format.stringProperty(QTextFormat::ImageAltText);
                // Adjacent images with the same format share one fragment, one character each, so
                // two such images give the alt text twice.
                for (qsizetype i = 0; i < part.length(); ++i)
                    text += alt;
            } else {
                text += part.text();
            }
        }
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

QString plainTextOf(const QLabel& label)
{
    const QString text = label.text();
    const Qt::TextFormat format = label.textFormat();
    const bool rich = format == Qt::RichText || format == Qt::MarkdownText
        || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    if (format == Qt::MarkdownText) {
        QTextDocument document;
        document.setMarkdown(text);
        return plainTextOfHtml(document.toHtml());
    }
    return plainTextOfHtml(text);
}

void setRichText(QLabel& label, const QString& html)
{
    label.setTextFormat(Qt::RichText);
    label.setText(html);
    label.setAccessibleName(plainTextOfHtml(html));
}

} // namespace lumetta
