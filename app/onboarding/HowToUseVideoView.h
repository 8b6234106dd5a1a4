#pragma once

#include <QMediaPlayer>
#include <QPointer>
#include <QString>
#include <QVideoWidget>
#include <QWidget>
#include <memory>

namespace lumetta::app {

// The how-to-use clip, playing silently and looping, fitted into the view with its aspect kept.
// The clip is the resource "howToUse.mp4" of the program's bundle (embedded at build time). When
// the bundle lacks it, "Video dosyası bulunamadı" goes to the debug console and the view stays
// empty; nothing else fails. Playback starts when the view is created. Main thread only.
class HowToUseVideoView : public QWidget {
    Q_OBJECT
public:
    // Where the program's bundled media lives (":/app/media").
    static QString mainBundle();

    explicit HowToUseVideoView(QWidget* parent = nullptr);
    // The clip of another bundle: a resource folder (":/...") or a directory on disk.
    HowToUseVideoView(const QString& bundle, QWidget* parent);
    ~HowToUseVideoView() override;

    // Both null when the clip is missing.
    QMediaPlayer* player() const { return player_.get(); }
    QVideoWidget* playerLayer() const { return playerLayer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<QMediaPlayer> player_;
    QPointer<QVideoWidget> playerLayer_;
};

} // namespace lumetta::app
