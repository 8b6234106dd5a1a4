#pragma once

#include <QPointer>
#include <QWidget>

namespace lumetta {

class HandleView;

// Told when the handle is activated through accessibility (a screen reader's press).
class HandleViewDelegate {
public:
    virtual void handleViewDidActivate(HandleView& handleView) = 0;

protected:
    ~HandleViewDelegate() = default;
};

// The sheet's grab handle: a 25 × 4 point capsule, light RGB(195, 204, 217), dark RGB(67, 67, 89).
// To accessibility it is a button named "handle_view_accessibility_label" whose press calls the
// delegate. It takes no mouse or touch events itself: a drag on it moves the sheet. Main thread
// only.
class HandleView : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 25;
    static constexpr int height = 4;
    static const QString accessibilityLabel;

    explicit HandleView(QWidget* parent = nullptr);

    // Held weakly when the delegate is a QObject; otherwise it must outlive the handle.
    HandleViewDelegate* delegate() const;
    void setDelegate(HandleViewDelegate* delegate);

    // The accessibility activation: calls the delegate; true ("handled") when there is one.
    bool accessibilityActivate();

    QColor color() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HandleViewDelegate* delegate_ = nullptr;
    QPointer<QObject> delegateObject_;
    bool delegateIsObject_ = false;
};

// Light or dark, as the key window forces it or else as the widget's palette reads.
bool isDarkMode(const QWidget& widget);

} // namespace lumetta
