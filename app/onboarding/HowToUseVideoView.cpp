/*
 * Looks for the how-to-use clip in a bundle folder and plays it in a child video widget that
 * tracks this view's size. The player rewinds to position 0 at each end of media, so the clip
 * loops.
 */
#include "app/onboarding/HowToUseVideoView.h"

#include "platform/runtime/Console.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace lumetta::app {

namespace {

// The resource `name`.`type` of `bundle` as a URL the player opens, or an empty URL.
QUrl bundleResource(const QString& bundle, const QString& name, const QString& type)
{
    // For the bundle ":/app/media" this gives ":/app/media/howToUse.mp4".
    const QString path = QDir(bundle).filePath(name + QLatin1Char('.') + type);
    if (!QFileInfo(path).isFile())
        return {};
    // A resource path such as ":/app/media/howToUse.mp4" becomes "qrc:/app/media/howToUse.mp4". A
    // disk path becomes a file URL built from its absolute path.
    if (path.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString HowToUseVideoView::mainBundle()
{
    return QStringLiteral(":/app/media");
}

HowToUseVideoView::HowToUseVideoView(QWidget* parent)
    : HowToUseVideoView(mainBundle(), parent)
{
}

HowToUseVideoView::HowToUseVideoView(const QString& bundle, QWidget* parent)
    : QWidget(parent)
{
    const QUrl clip = bundleResource(bundle, QStringLiteral("howToUse"), QStringLiteral("mp4"));
    // Returning here leaves both player_ and playerLayer_ null, which resizeEvent and the
    // destructor check for.
    if (clip.isEmpty()) {
        Console::print("Video dosyası bulunamadı");
        return;
    }
    player_ = std::make_unique<QMediaPlayer>();
    // The video widget is a child of this view, so Qt deletes it with the view.
    playerLayer_ = new QVideoWidget(this);
    playerLayer_->setObjectName(QStringLiteral("playerLayer"));
    playerLayer_->setAspectRatioMode(Qt::KeepAspectRatio);
    playerLayer_->setGeometry(rect());
    // No audio output: the clip is silent, and a device without sound must not stop it.
    player_->setVideoOutput(playerLayer_.data());
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // On EndOfMedia the player seeks back to 0 and plays again.
        if (status == QMediaPlayer::EndOfMedia) {
            player_->setPosition(0);
            player_->play();
        }
    });
    player_->setSource(clip);
    player_->play();
}

HowToUseVideoView::~HowToUseVideoView()
{
    if (player_)
        player_->stop();
}

void HowToUseVideoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes keep the video widget covering the whole view.
    if (playerLayer_)
        playerLayer_->setGeometry(rect());
}

} // namespace lumetta::app
